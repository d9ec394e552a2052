#pragma once

#include "barcode/symbology/one_dimensional_generator.h"

namespace brindle {

// Interleaved 2 of 5: digit pairs, one in the bars and one in the spaces.
class BarCodeInterleaved2Of5Generator : public BarCodeITFTypeGenerator
{};

// MSI (modified Plessey): 12 modules a digit.
class BarCodeMSIGenerator : public BarCodeEANTypeGenerator
{};

// Code 11: digits and the dash.
class BarCode11Generator : public BarCodeITFTypeGenerator
{};

} // namespace brindle
