#pragma once

#include "barcode/symbology/one_dimensional_generator.h"

namespace brindle {

// Code 93: 9-module symbol characters with two check characters.
class BarCode93Generator : public BarCodeEANTypeGenerator
{};

// Code 93 over the whole 7-bit range through the full-ASCII shift sequences.
class BarCode93ExtendedGenerator : public BarCode93Generator
{};

} // namespace brindle
