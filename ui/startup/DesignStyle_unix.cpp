#include "DesignStyle.h"

// The desktop's own style draws the design as it is.
void useTheDesignsStyle() {}
