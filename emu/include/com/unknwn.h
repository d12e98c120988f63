/* Host build: stands for the system's <unknwn.h> (see com_headers.h). */
#include "com_headers.h"
