#pragma once

#include "barcode/symbology/custom_bar_code_generator.h"

namespace brindle
{

class BarCodeQRCodeGenerator : public CustomBarCodeGenerator
{
};

} // namespace brindle
