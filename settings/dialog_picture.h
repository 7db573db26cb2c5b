// The configuration dialog's picture at the dialog's scale: bitmap 162 is drawn for 96 DPI,
// where it fills its box of the template; at a higher DPI the dialog's text and controls grow
// and the picture is shown smoothly scaled to its grown box.
#pragma once

#include <windows.h>

// Shows the picture at the size of its box in the dialog as it is now laid out, scaled from
// the bitmap the template loaded, at most the size of the dialog's monitor; at the bitmap's
// own size (within a pixel) it is left as loaded. Called when the dialog starts and after its DPI changes.
void FitDialogPicture(HWND dialog);

// Gives the control back the bitmap it loaded and deletes the scaled one, if any.
void ReleaseDialogPicture(HWND dialog);
