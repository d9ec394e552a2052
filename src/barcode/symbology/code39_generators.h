#pragma once

#include "barcode/symbology/one_dimensional_generator.h"

namespace brindle {

class BarCode39Generator : public BarCodeITFTypeGenerator
{};
class BarCode39ExtendedGenerator : public BarCode39Generator
{};

} // namespace brindle
