#pragma once

#include "InstructionSet.h"

#include <string>

/** Makes the render path use one build for the life of the object, then gives back the one that
    was in use before (whichever way the scope is left, a failed assertion included). */
class ScopedInstructionSet
{
public:
    explicit ScopedInstructionSet (InstructionSet::Kind kind) noexcept
        : previous (InstructionSet::active()), used (InstructionSet::use (kind))
    {
    }

    ~ScopedInstructionSet() { InstructionSet::use (previous); }

    ScopedInstructionSet (const ScopedInstructionSet&) = delete;
    ScopedInstructionSet& operator= (const ScopedInstructionSet&) = delete;

    std::string name() const { return std::string (InstructionSet::nameOf (used)) + " build"; }

private:
    InstructionSet::Kind previous, used;
};
