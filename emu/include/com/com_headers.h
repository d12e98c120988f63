/* Host build: what the generated kvhal.h finds where a Windows client has
   the system's COM headers (<windows.h>, <ole2.h>, <unknwn.h>,
   <initguid.h>; the files of those names in this folder include this one).

   C++ gets the emulated platform's declarations, emu/include/win32.h, as the
   library does. C gets the few types of win32.h that the interfaces use, in
   their C form (an identifier reference is a pointer in C). Both get the COM
   header conventions of generated headers: interface, MIDL_INTERFACE,
   DEFINE_GUID (a declaration; <initguid.h> makes it the definition). */
#ifndef KVHAL_HOST_COM_HEADERS_H
#define KVHAL_HOST_COM_HEADERS_H

#ifdef __cplusplus
#include "win32.h"
#define EXTERN_C extern "C"
#else
#include <stdint.h>
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t BOOL;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef int32_t HRESULT;
typedef struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef const IID* REFIID;
typedef const CLSID* REFCLSID;
typedef const GUID* REFGUID;
#define STDMETHODCALLTYPE
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define TRUE 1
#define FALSE 0
#define EXTERN_C extern
#endif

#define interface struct
#define MIDL_INTERFACE(id) struct
#define DECLSPEC_UUID(id)
#define BEGIN_INTERFACE
#define END_INTERFACE
#define CONST_VTBL

#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) EXTERN_C const GUID name

#endif
