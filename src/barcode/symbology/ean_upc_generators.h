#pragma once

#include "barcode/symbology/one_dimensional_generator.h"

namespace brindle {

class BarCodeEAN13Generator : public BarCodeEANTypeGenerator
{};
class BarCodeEAN8Generator : public BarCodeEANTypeGenerator
{};
class BarCodeUPCAGenerator : public BarCodeEANTypeGenerator
{};
class BarCodeUPCEGenerator : public BarCodeEANTypeGenerator
{};

} // namespace brindle
