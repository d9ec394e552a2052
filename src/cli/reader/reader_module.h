#pragma once

// The interface between brindleqr and the barcode reader module it loads for --verify, in C terms,
// so that nothing of either side's C++ runtime crosses it. brindleqr carries its own C++ runtime
// and would otherwise have to load zxing-cpp's, and zxing-cpp itself, on every run.

#include <stddef.h>

extern "C" {

struct BrindleqrReadRequest
{
    const unsigned char* luminance; // 8 bits a pixel, rows top to bottom
    int width;
    int height;
    int rowBytes;
    const char* format; // the one symbology to look for, by zxing-cpp's name: "QRCode", "Code39", ...
    int code39Extended; // read Code 39's full-ASCII pairs as the characters they stand for
    int code39CheckSum; // check, and drop, Code 39's check character
    int itfCheckSum;    // check Interleaved 2 of 5's check digit (it stays in the text)
};

// Told the symbology name and the text (UTF-8) of the symbol read.
typedef void (*BrindleqrReadSink)(void* context, const char* format, const char* text, size_t length);

// 1 when a symbol was read (and told to sink), 0 when none was, -1 when the reader failed (its
// message told to sink as the text, with a null format).
typedef int (*BrindleqrReadFunction)(const struct BrindleqrReadRequest* request, BrindleqrReadSink sink,
                                     void* context);
}

// The entry's name; a new version of the request gets a new name.
#define BRINDLEQR_READ_FUNCTION "brindleqr_read_barcode_1"
// The module's file, in lib/brindleqr/ next to the program's bin/.
#define BRINDLEQR_READER_MODULE "brindleqr-reader.so"
