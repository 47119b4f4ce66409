#pragma once
// Printing at the user's request, from the document's Print command or the
// print preview: without a printer set up, the print dialog lets the user
// choose one (a PDF file among them) first; a job that cannot start says why.

class QWidget;
class TSynEditPrint;

// Returns the number of pages printed; 0 when nothing was (cancelled, failed).
int print_for_user(TSynEditPrint& print, QWidget* parent);
