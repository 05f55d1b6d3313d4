#include "view/printing/print_page_view.h"

IMPLEMENT_DYNCREATE(CPrintingPageView, CPageView)
