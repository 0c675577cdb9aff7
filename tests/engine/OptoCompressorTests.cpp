#include <gtest/gtest.h>
#include "OptoCompressor.h"
TEST (Opto, Builds) { KVCompEngine::Compressor::Opto<float> c; EXPECT_EQ (c.getGainReduction(), 0.0f); }
