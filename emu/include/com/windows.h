/* Host build: stands for the system's <windows.h> (see com_headers.h). */
#include "com_headers.h"
