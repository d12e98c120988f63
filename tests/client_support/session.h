// The seven interfaces of one DisplayHal, as a client holds them, with the
// ways the tests make the object. Uses the public header only.
#pragma once

#include "interfaces.h"
#include "kvhal.h"

namespace support {

struct Session : client::Interfaces {
  typedef HRESULT(STDMETHODCALLTYPE* GetClassObject)(REFCLSID clsid, REFIID iid, void** object);

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { release(); }

  // The object as COM makes it from the module: its class object (by
  // default the DllGetClassObject linked into the program), its
  // CreateInstance for IDisplayDevices, then the other six. False when a
  // step fails (what was obtained is still held).
  bool create(GetClassObject getClassObject = DllGetClassObject);
#if defined(_WIN32)
  // The object as a client of COM's runtime makes it from the registered
  // class: CoCreateInstance for IDisplayDevices, in process
  // (session_com.cpp). Its result; the other six come from queryOthers().
  HRESULT coCreateInstance();
#endif
  // The other six interfaces from `devices` by QueryInterface.
  bool queryOthers() { return client::queryOthers(*this); }
  // Releases every interface held and clears the pointers.
  void release() { client::releaseInterfaces(*this); }
};

}  // namespace support
