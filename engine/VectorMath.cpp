/*
 * Applies the eight-lane exp2 or log2 kernel to an array in place, each call running the loop
 * through InstructionSet::run.
 */
#include "VectorMath.h"

namespace VectorMath
{

namespace
{
    template <Floats (*lanes) (Floats)>
    LUMIDOR_INLINE void inPlace (float* values, std::size_t count) noexcept
    {
        std::size_t i = 0;
        for (; i + 8 <= count; i += 8)
            store (values + i, lanes (load (values + i)));

        if (i < count)
        {
            // Unused tail lanes hold 1.0, a positive normal number that both kernels accept.
            Floats v = splat (1.0f);
            // Only the count - i leftover floats are copied in and back out, so nothing past the
            // array is touched; for example, count 11 leaves 3.
            std::memcpy (&v, values + i, (count - i) * sizeof (float));
            v = lanes (v);
            std::memcpy (values + i, &v, (count - i) * sizeof (float));
        }
    }
}

void exp2InPlace (float* values, std::size_t count) noexcept
{
    InstructionSet::run ([&] () LUMIDOR_KERNEL { inPlace<exp2Lanes> (values, count); });
}

void log2InPlace (float* values, std::size_t count) noexcept
{
    InstructionSet::run ([&] () LUMIDOR_KERNEL { inPlace<log2Lanes> (values, count); });
}

} // namespace VectorMath
