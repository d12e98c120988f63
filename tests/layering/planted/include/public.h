// A public header.
