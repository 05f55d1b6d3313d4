#include "view/printing/print_drawing_view.h"

IMPLEMENT_DYNCREATE(CPrintingMavelView, CMavelView)
