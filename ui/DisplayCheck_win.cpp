#include "DisplayCheck.h"

// Windows always has its desktop to open a window on.
bool displayNamed(int, char *[])
{
    return true;
}
