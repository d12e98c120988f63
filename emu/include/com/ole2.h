/* Host build: stands for the system's <ole2.h> (see com_headers.h). */
#include "com_headers.h"
