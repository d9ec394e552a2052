#pragma once

#include "barcode/control/bar_code.h"
#include "cli/command_line.h"

#include <iosfwd>

namespace brindle::cli {

// What the tool tells the user on standard error about a symbol it has written. Neither changes
// the symbol nor the exit status; both read the state the control's last paint or pattern left.

// A note giving the digits an EAN-13, EAN-8, UPC-A or UPC-E symbol carries when its correction
// changed the text: padded, cut, or a typed check digit replaced. The data digits alone, which
// get their check digit appended, are no change.
void noteCorrectedText(BarCode& control, std::ostream& err);

// A warning when the fit mode made the modules (the narrow elements of the two-width
// symbologies) narrower than one pixel in the painted picture: such a symbol does not scan.
void warnAboutNarrowModules(BarCode& control, std::ostream& err);

// A warning when the PDF page shrank the symbol by pageScale to fit its printable area and its
// modules (narrow elements) came out narrower than 0.19 mm (7.5 mil), less than scanners are
// commonly specified for.
void warnAboutShrunkModules(BarCode& control, double pageScale, std::ostream& err);

// A note giving the X-dimension the module width has at the picture's resolution when it differs
// by more than 5% from the one --x-dim asked for (a module is a whole number of pixels).
void noteXDimension(const Options& options, std::ostream& err);

} // namespace brindle::cli
