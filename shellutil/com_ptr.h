// The COM pointer owner of the shell utilities (the browser's automation objects).
#pragma once

#include <unknwn.h>

#include "base/com_ptr.h"
