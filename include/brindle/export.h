#pragma once

// Marks a name the shared library exports; it is built with hidden visibility, so nothing else is.
#define BRINDLE_API __attribute__((visibility("default")))
