/* The session of the C client: what a display-settings utility written in C
   does with the display-control object, from kvhal.h alone. */
#ifndef KVHAL_CCLIENT_SESSION_H
#define KVHAL_CCLIENT_SESSION_H

#include "kvhal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exit statuses of the client. */
#define SESSION_DONE 0          /* the device opened; every method was called */
#define SESSION_NO_OBJECT 1     /* the object could not be created */
#define SESSION_NO_INTERFACE 2  /* the object lacks one of its interfaces */
#define SESSION_NO_DRIVER 3     /* Open found no driver that answers */

/* Runs the whole session on the object and prints what each call answered:
   the devices, Open of the primary display, modes, refresh rate, viewport,
   monitor, gamma, driver facts, Close, and the release of every interface.
   Every setting is written back as it was read, so the display is left as
   found. Takes over the caller's reference to devices. Returns a SESSION_*
   status. */
int run_session(IDisplayDevices* devices);

#ifdef __cplusplus
}
#endif

#endif
