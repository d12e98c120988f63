/* The release's version, in the one place it is kept: every version resource
 * (KVHal.dll, the programs), kvctl's --version, the installer and the package
 * name take it from here. */
#ifndef KVHAL_VERSION_H
#define KVHAL_VERSION_H

#define KVHAL_VERSION_NUMBERS 2, 0, 0, 1
#define KVHAL_VERSION_TEXT "2.00.1"

#endif
