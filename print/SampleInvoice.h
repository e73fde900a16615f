#pragma once

#include "InvoicePrintInput.h"

// An invented, fully filled invoice for trying a layout without a database: every field holds
// a value, the buyer's name and one quantity are longer than their boxes, and the cipher lines
// are as long as the layout's cipher area holds (108 or 84 characters in four lines). The
// layout's background picture is shown.
class SampleInvoice {
public:
    // lineCount beyond the first three adds invented goods lines (for the sales list).
    static InvoicePrintInput make(int cipherLength = 108, int lineCount = 3);
};
