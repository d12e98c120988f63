// Resource identifiers of kvpanel.cpl beside those of the panel (resource.h).
#pragma once

#define IDS_APPLET_NAME 2001
#define IDS_APPLET_INFO 2002
