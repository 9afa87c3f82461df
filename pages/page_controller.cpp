#include "pages/page_controller.h"

#include "moc_page_controller.cpp"
