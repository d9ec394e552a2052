#pragma once

// What brindleqr and the barcode reader program it runs for --verify say to each other. The
// reader is a program of its own, so that zxing-cpp and the C++ runtime it needs are loaded only
// by the runs that read, and never into brindleqr, which carries its own runtime.
//
// brindleqr writes to the reader's standard input one line
//     brindleqr-read-1 FORMAT WIDTH HEIGHT CODE39EXTENDED CODE39CHECKSUM ITFCHECKSUM\n
// (FORMAT the one symbology to look for, by zxing-cpp's name: QRCode, Code39, ...; the flags 0 or
// 1: read Code 39's full-ASCII pairs as the characters they stand for, check and drop Code 39's
// check character, check Interleaved 2 of 5's check digit), then WIDTH x HEIGHT bytes of
// luminance, 8 bits a pixel, rows top to bottom. The reader answers on its standard output with
//     1 FORMAT\nTEXT     a symbol was read: its symbology and its text (UTF-8) to the end
//     0\n                none was
//     -1\nMESSAGE        the reader failed, and why
// and ends with status 0.

// The first word of a request; a new form of the request gets a new word.
#define BRINDLEQR_READ_REQUEST "brindleqr-read-1"
// The program's file, in lib/brindleqr/ next to the program's bin/.
#define BRINDLEQR_READER_PROGRAM "brindleqr-reader"
// The largest picture a request may carry, in pixels.
#define BRINDLEQR_READ_MAX_PIXELS (size_t(1) << 30)
