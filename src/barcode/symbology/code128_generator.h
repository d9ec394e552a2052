#pragma once

#include "barcode/symbology/one_dimensional_generator.h"

namespace brindle {

// Code 128 (ISO/IEC 15417): 11-module symbol characters in code sets A, B and C.
class BarCode128Generator : public BarCodeEANTypeGenerator
{};

} // namespace brindle
