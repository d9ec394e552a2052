#pragma once

#include "barcode/control/bar_code.h"

#include <cstdint>
#include <vector>

namespace brindle::cli {

// A symbol as a grid of modules, rows top to bottom, quiet zones included.
struct ModuleGrid
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dark; // 1 for a dark module, row by row

    bool isDark(int x, int y) const { return dark[size_t(y) * size_t(width) + size_t(x)] != 0; }
};

// The modules of the control's symbol, unturned, with the quiet zones its picture gets without
// the text (the symbology's quiet zone setting, else its own). A QR Code is its matrix; a linear
// symbol is barRows rows of its bars, a narrow element one module and a wide one its ratio,
// edges rounded as the picture rounds them at one pixel a module. grid is filled only when the
// answer is bceNone.
BarCodeErrorType symbolModules(BarCode& control, int barRows, ModuleGrid& grid);

// The widths of a linear symbol's bars and spaces in modules, bar first, start to stop (no quiet
// zones): a module pattern's runs, or a narrow element's 1 and a wide one's ratio.
BarCodeErrorType barWidths(BarCode& control, std::vector<float>& widths);

} // namespace brindle::cli
