// The class identifier of DisplayHal as registration writes it.
#pragma once

// The braced form ("{4B5D1C80-...}") as 8-bit text; empty when the system
// cannot make it. text holds size bytes (39 suffice).
void classIdText(char* text, int size);
