#include "plot/draw_context.h"

DrawContext Draw;
