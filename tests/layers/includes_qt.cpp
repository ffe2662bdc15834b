// Compiled with the include paths and flags of an editor or program source. It must not
// compile: Qt is the toolkit's own business.
#include <QWidget>

#include "toolkit/toolkit.h"

QWidget* probe = nullptr;
