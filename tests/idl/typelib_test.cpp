// The type library against the header, under Wine: LoadTypeLib on KVHal.dll
// (its TYPELIB 1 resource) or on KVHal.tlb beside it. For the library its
// identifier and version; for every interface its identifier, its base, its
// number of slots, and for every method its slot offset, name, parameter
// count, return type, parameter types and directions; for every record its
// size and each field's name, offset and type; for the class its identifier
// and interfaces.
//
// What is expected comes from kvhal.h itself: slot offsets and table sizes
// from the C form of its interfaces (offsetof and sizeof on the lpVtbl
// structures), types from the declarations (decltype), directions from
// constness (an output is a pointer to something not const). An array
// parameter reaches decltype as a pointer: the methods below name each
// bounded array and the header constant of its bound. The tables below name
// the members; the type library must agree with the header member for
// member, and a member missing from a table shows as a count that differs.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <stddef.h>
#include <stdio.h>

#include <string>
#include <type_traits>
#include <vector>

#include <initguid.h>  // defines the identifiers of kvhal.h for this program

// The C form of kvhal.h's interfaces, whose method tables are structures.
#define CINTERFACE
#include "kvhal.h"
#include "wine_check.h"

namespace {

// The type-library spelling of a header type: "I4", "PTR(UI4)", "LPSTR",
// "CARRAY(I1,255)", or a record's name.
template <class T, class Enable = void>
struct TypeName;
template <> struct TypeName<LONG> { static std::string text() { return "I4"; } };
template <> struct TypeName<DWORD> { static std::string text() { return "UI4"; } };
template <> struct TypeName<CHAR> { static std::string text() { return "I1"; } };
template <> struct TypeName<BYTE> { static std::string text() { return "UI1"; } };
// Eight-bit text: the IDL marks every CHAR pointer a string.
template <> struct TypeName<CHAR*> { static std::string text() { return "LPSTR"; } };
template <> struct TypeName<const CHAR*> { static std::string text() { return "LPSTR"; } };
template <class T>
struct TypeName<T*, std::enable_if_t<!std::is_same<std::remove_const_t<T>, CHAR>::value>> {
  static std::string text() { return "PTR(" + TypeName<std::remove_const_t<T>>::text() + ")"; }
};
template <class T, size_t N>
struct TypeName<T[N]> {
  static std::string text() { return "CARRAY(" + TypeName<T>::text() + "," + std::to_string(N) + ")"; }
};
#define RECORD_TYPE_NAME(record) \
  template <> struct TypeName<record> { static std::string text() { return #record; } }
RECORD_TYPE_NAME(DisplayDeviceRecord);
RECORD_TYPE_NAME(DisplayModeRecord);
RECORD_TYPE_NAME(ResolutionRecord);
RECORD_TYPE_NAME(MonitorInfoRecord);
RECORD_TYPE_NAME(MonitorAdjustInfo);

template <class T>
USHORT directionOf() {
  return std::is_pointer<T>::value && !std::is_const<std::remove_pointer_t<T>>::value ? PARAMFLAG_FOUT
                                                                                     : PARAMFLAG_FIN;
}

struct Parameter {
  std::string type;
  USHORT direction;
};

struct Method {
  const char* name;
  size_t slotOffset;
  std::string result;
  std::vector<Parameter> parameters;
};

// A method as the header's table declares it; the first parameter is the
// interface pointer, which the type library does not list.
template <class R, class This, class... A>
Method describe(const char* name, size_t slotOffset, R(STDMETHODCALLTYPE*)(This, A...)) {
  return Method{name, slotOffset, TypeName<R>::text(), {Parameter{TypeName<A>::text(), directionOf<A>()}...}};
}
#define HEADER_METHOD(iface, method) \
  describe(#method, offsetof(iface##Vtbl, method), decltype(iface##Vtbl::method)())

// The parameters declared as arrays of `bound` elements (the caller's room
// that the header's constant names): the type library holds each as an
// array of that bound.
Method bounded(Method method, std::vector<size_t> parameters, size_t bound) {
  for (size_t index : parameters) {
    std::string& type = method.parameters[index].type;
    std::string element = type == "LPSTR" ? "I1" : type.substr(4, type.size() - 5);  // PTR(...)
    type = "CARRAY(" + element + "," + std::to_string(bound) + ")";
  }
  return method;
}

struct Interface {
  const char* name;
  const IID* iid;
  size_t tableSize;
  std::vector<Method> methods;
};
#define HEADER_INTERFACE(iface, ...) Interface{#iface, &IID_##iface, sizeof(iface##Vtbl), {__VA_ARGS__}}

const std::vector<Interface>& interfaces() {
  static const std::vector<Interface> all = {
      HEADER_INTERFACE(IDisplayDevices, bounded(HEADER_METHOD(IDisplayDevices, EnumDevices), {1}, KVHAL_MAX_DEVICES), HEADER_METHOD(IDisplayDevices, Reserved)),
      HEADER_INTERFACE(IDisplayDevice, HEADER_METHOD(IDisplayDevice, Open), HEADER_METHOD(IDisplayDevice, Close)),
      HEADER_INTERFACE(IDriverInfo, bounded(HEADER_METHOD(IDriverInfo, GetInfo), {1}, KVHAL_INFO_TEXT_SIZE)),
      HEADER_INTERFACE(IDisplayModes, bounded(HEADER_METHOD(IDisplayModes, EnumModes), {1}, KVHAL_MAX_MODES), HEADER_METHOD(IDisplayModes, SetMode),
                HEADER_METHOD(IDisplayModes, GetCurrentMode)),
      HEADER_INTERFACE(IViewport, bounded(HEADER_METHOD(IViewport, EnumResolutions), {1}, KVHAL_MAX_RESOLUTIONS), HEADER_METHOD(IViewport, SetViewportSize),
                HEADER_METHOD(IViewport, GetViewportSize), HEADER_METHOD(IViewport, SetViewportOrigin),
                HEADER_METHOD(IViewport, GetViewportOrigin)),
      HEADER_INTERFACE(IMonitorSettings, HEADER_METHOD(IMonitorSettings, GetMonitorInfo),
                bounded(HEADER_METHOD(IMonitorSettings, EnumRefreshRates), {1}, KVHAL_MAX_REFRESH_RATES), HEADER_METHOD(IMonitorSettings, GetRefreshRate),
                HEADER_METHOD(IMonitorSettings, SetRefreshRate), HEADER_METHOD(IMonitorSettings, SetMonitorAdjustA),
                HEADER_METHOD(IMonitorSettings, GetMonitorAdjustA), HEADER_METHOD(IMonitorSettings, SetMonitorAdjustB),
                HEADER_METHOD(IMonitorSettings, GetMonitorAdjustB), HEADER_METHOD(IMonitorSettings, ResetRefreshRate)),
      HEADER_INTERFACE(IGammaRamp, HEADER_METHOD(IGammaRamp, IsGammaSupported),
                bounded(HEADER_METHOD(IGammaRamp, SetGammaRamp), {0, 1, 2}, KVHAL_GAMMA_ENTRIES),
                bounded(HEADER_METHOD(IGammaRamp, GetGammaRamp), {0, 1, 2}, KVHAL_GAMMA_ENTRIES),
                HEADER_METHOD(IGammaRamp, ResetGammaRamp)),
  };
  return all;
}

struct Field {
  const char* name;
  size_t offset;
  std::string type;
};
#define HEADER_FIELD(record, field) \
  Field { #field, offsetof(record, field), TypeName<decltype(record::field)>::text() }

struct Record {
  const char* name;
  size_t size;
  std::vector<Field> fields;
};
#define HEADER_RECORD(record, ...) Record{#record, sizeof(record), {__VA_ARGS__}}

const std::vector<Record>& records() {
  static const std::vector<Record> all = {
      HEADER_RECORD(DisplayDeviceRecord, HEADER_FIELD(DisplayDeviceRecord, Name), HEADER_FIELD(DisplayDeviceRecord, Description),
             HEADER_FIELD(DisplayDeviceRecord, EscapeKind), HEADER_FIELD(DisplayDeviceRecord, AttachedToDesktop),
             HEADER_FIELD(DisplayDeviceRecord, PrimaryDevice)),
      HEADER_RECORD(DisplayModeRecord, HEADER_FIELD(DisplayModeRecord, Width), HEADER_FIELD(DisplayModeRecord, Height),
             HEADER_FIELD(DisplayModeRecord, BitsPerPixel)),
      HEADER_RECORD(ResolutionRecord, HEADER_FIELD(ResolutionRecord, Width), HEADER_FIELD(ResolutionRecord, Height)),
      HEADER_RECORD(MonitorInfoRecord, HEADER_FIELD(MonitorInfoRecord, Valid), HEADER_FIELD(MonitorInfoRecord, MaxWidth),
             HEADER_FIELD(MonitorInfoRecord, MaxHeight), HEADER_FIELD(MonitorInfoRecord, Reserved),
             HEADER_FIELD(MonitorInfoRecord, MonitorDescription)),
      HEADER_RECORD(MonitorAdjustInfo, HEADER_FIELD(MonitorAdjustInfo, Item1), HEADER_FIELD(MonitorAdjustInfo, Item2),
             HEADER_FIELD(MonitorAdjustInfo, Item3), HEADER_FIELD(MonitorAdjustInfo, Item4)),
  };
  return all;
}

std::string narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) out += (char)text[i];
  return out;
}

std::string nameOf(ITypeInfo* info, MEMBERID member) {
  BSTR name = nullptr;
  if (FAILED(info->GetDocumentation(member, &name, nullptr, nullptr, nullptr))) return "(no name)";
  std::string text = narrow(name);
  SysFreeString(name);
  return text;
}

// The type library's type in the spelling of TypeName.
std::string describe(ITypeInfo* info, const TYPEDESC& type) {
  switch (type.vt) {
    case VT_I4: return "I4";
    case VT_UI4: return "UI4";
    case VT_I1: return "I1";
    case VT_UI1: return "UI1";
    case VT_LPSTR: return "LPSTR";
    case VT_PTR: return "PTR(" + describe(info, *type.lptdesc) + ")";
    case VT_CARRAY: {
      std::string text = "CARRAY(" + describe(info, type.lpadesc->tdescElem);
      for (USHORT i = 0; i < type.lpadesc->cDims; ++i)
        text += "," + std::to_string(type.lpadesc->rgbounds[i].cElements);
      return text + ")";
    }
    case VT_USERDEFINED: {
      ITypeInfo* referenced = nullptr;
      if (FAILED(info->GetRefTypeInfo(type.hreftype, &referenced))) return "(unresolved type)";
      std::string name = nameOf(referenced, MEMBERID_NIL);
      referenced->Release();
      return name;
    }
    default: return "VT " + std::to_string(type.vt);
  }
}

bool sameGuid(const GUID& a, const GUID& b) { return IsEqualGUID(a, b) != FALSE; }

void checkMethod(ITypeInfo* info, UINT index, const Method& expected) {
  FUNCDESC* func = nullptr;
  CHECK_HR(S_OK, info->GetFuncDesc(index, &func));
  if (func == nullptr) return;
  CHECK_TEXT(expected.name, nameOf(info, func->memid).c_str());
  CHECK_U32(expected.slotOffset, func->oVft);
  CHECK_U32(FUNC_PUREVIRTUAL, func->funckind);
  CHECK_U32(INVOKE_FUNC, func->invkind);
  CHECK_U32(CC_STDCALL, func->callconv);
  CHECK_TEXT(expected.result.c_str(), describe(info, func->elemdescFunc.tdesc).c_str());
  CHECK_U32(expected.parameters.size(), func->cParams);
  for (SHORT i = 0; i < func->cParams && (size_t)i < expected.parameters.size(); ++i) {
    const ELEMDESC& parameter = func->lprgelemdescParam[i];
    CHECK_TEXT(expected.parameters[i].type.c_str(), describe(info, parameter.tdesc).c_str());
    CHECK_U32(expected.parameters[i].direction, parameter.paramdesc.wParamFlags);
  }
  // Every parameter is named.
  BSTR names[8] = {};
  UINT count = 0;
  CHECK_HR(S_OK, info->GetNames(func->memid, names, 8, &count));
  CHECK_U32(1 + expected.parameters.size(), count);
  for (UINT i = 0; i < count; ++i) {
    CHECK(SysStringLen(names[i]) > 0);
    SysFreeString(names[i]);
  }
  info->ReleaseFuncDesc(func);
}

void checkInterface(ITypeLib* library, const Interface& expected) {
  printf("  interface %s\n", expected.name);
  ITypeInfo* info = nullptr;
  CHECK_HR(S_OK, library->GetTypeInfoOfGuid(*expected.iid, &info));
  if (info == nullptr) return;
  CHECK_TEXT(expected.name, nameOf(info, MEMBERID_NIL).c_str());
  TYPEATTR* attributes = nullptr;
  CHECK_HR(S_OK, info->GetTypeAttr(&attributes));
  if (attributes != nullptr) {
    CHECK_U32(TKIND_INTERFACE, attributes->typekind);
    CHECK(sameGuid(*expected.iid, attributes->guid));
    // The header's table: IUnknown's three slots, then one per method.
    CHECK_U32(expected.tableSize, attributes->cbSizeVft);
    CHECK_U32(expected.tableSize / sizeof(void*) - 3, expected.methods.size());
    CHECK_U32(expected.methods.size(), attributes->cFuncs);
    CHECK_U32(1, attributes->cImplTypes);
    for (UINT i = 0; i < attributes->cFuncs && i < expected.methods.size(); ++i)
      checkMethod(info, i, expected.methods[i]);
    info->ReleaseTypeAttr(attributes);
  }
  // The base is IUnknown.
  HREFTYPE base = 0;
  ITypeInfo* baseInfo = nullptr;
  CHECK_HR(S_OK, info->GetRefTypeOfImplType(0, &base));
  CHECK_HR(S_OK, info->GetRefTypeInfo(base, &baseInfo));
  if (baseInfo != nullptr) {
    TYPEATTR* baseAttributes = nullptr;
    CHECK_HR(S_OK, baseInfo->GetTypeAttr(&baseAttributes));
    if (baseAttributes != nullptr) {
      CHECK(sameGuid(IID_IUnknown, baseAttributes->guid));
      baseInfo->ReleaseTypeAttr(baseAttributes);
    }
    baseInfo->Release();
  }
  info->Release();
}

ITypeInfo* findType(ITypeLib* library, const char* name) {
  for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(library->GetTypeInfo(i, &info))) continue;
    if (nameOf(info, MEMBERID_NIL) == name) return info;
    info->Release();
  }
  return nullptr;
}

void checkRecord(ITypeLib* library, const Record& expected) {
  printf("  record %s\n", expected.name);
  ITypeInfo* info = findType(library, expected.name);
  CHECK(info != nullptr);
  if (info == nullptr) return;
  TYPEATTR* attributes = nullptr;
  CHECK_HR(S_OK, info->GetTypeAttr(&attributes));
  if (attributes != nullptr) {
    CHECK_U32(TKIND_RECORD, attributes->typekind);
    CHECK_U32(expected.size, attributes->cbSizeInstance);
    CHECK_U32(expected.fields.size(), attributes->cVars);
    for (UINT i = 0; i < attributes->cVars && i < expected.fields.size(); ++i) {
      VARDESC* var = nullptr;
      CHECK_HR(S_OK, info->GetVarDesc(i, &var));
      if (var == nullptr) continue;
      CHECK_TEXT(expected.fields[i].name, nameOf(info, var->memid).c_str());
      CHECK_U32(VAR_PERINSTANCE, var->varkind);
      CHECK_U32(expected.fields[i].offset, var->oInst);
      CHECK_TEXT(expected.fields[i].type.c_str(), describe(info, var->elemdescVar.tdesc).c_str());
      info->ReleaseVarDesc(var);
    }
    info->ReleaseTypeAttr(attributes);
  }
  info->Release();
}

void checkClass(ITypeLib* library) {
  printf("  class DisplayHal\n");
  ITypeInfo* info = nullptr;
  CHECK_HR(S_OK, library->GetTypeInfoOfGuid(CLSID_DisplayHal, &info));
  if (info == nullptr) return;
  CHECK_TEXT("DisplayHal", nameOf(info, MEMBERID_NIL).c_str());
  TYPEATTR* attributes = nullptr;
  CHECK_HR(S_OK, info->GetTypeAttr(&attributes));
  if (attributes != nullptr) {
    CHECK_U32(TKIND_COCLASS, attributes->typekind);
    CHECK_U32(interfaces().size(), attributes->cImplTypes);
    info->ReleaseTypeAttr(attributes);
  }
  // Its interfaces in the object's order, IDisplayDevices the default.
  for (UINT i = 0; i < interfaces().size(); ++i) {
    HREFTYPE reference = 0;
    ITypeInfo* implemented = nullptr;
    INT flags = -1;
    CHECK_HR(S_OK, info->GetRefTypeOfImplType(i, &reference));
    CHECK_HR(S_OK, info->GetImplTypeFlags(i, &flags));
    CHECK_U32(i == 0 ? IMPLTYPEFLAG_FDEFAULT : 0, flags);
    CHECK_HR(S_OK, info->GetRefTypeInfo(reference, &implemented));
    if (implemented == nullptr) continue;
    CHECK_TEXT(interfaces()[i].name, nameOf(implemented, MEMBERID_NIL).c_str());
    implemented->Release();
  }
  info->Release();
}

std::wstring wide(const char* text) {
  std::wstring out;
  for (; *text != '\0'; ++text) out += (wchar_t)(unsigned char)*text;
  return out;
}

// Loading from a full path registers nothing: the library has no TypeLib key.
void checkNotRegistered() {
  LPOLESTR text = nullptr;
  CHECK_HR(S_OK, StringFromCLSID(LIBID_KVHal, &text));
  char key[64] = "TypeLib\\";
  for (int i = 0; text != nullptr && text[i] != 0 && i < 40; ++i) key[8 + i] = (char)text[i];
  CoTaskMemFree(text);
  HKEY opened = nullptr;
  CHECK(RegOpenKeyA(HKEY_CLASSES_ROOT, key, &opened) != ERROR_SUCCESS);
  if (opened != nullptr) RegCloseKey(opened);
}

}  // namespace

WINE_CASE(typelib, "<KVHal.dll or KVHal.tlb>") {
  if (argc < 1) {
    CHECK(!"a path");
    return;
  }
  printf("LoadTypeLib %s\n", argv[0]);
  ITypeLib* library = nullptr;
  CHECK_HR(S_OK, LoadTypeLib(wide(argv[0]).c_str(), &library));
  if (library == nullptr) return;

  TLIBATTR* attributes = nullptr;
  CHECK_HR(S_OK, library->GetLibAttr(&attributes));
  if (attributes != nullptr) {
    CHECK(sameGuid(LIBID_KVHal, attributes->guid));
    CHECK_U32(1, attributes->wMajorVerNum);
    CHECK_U32(0, attributes->wMinorVerNum);
    CHECK_U32(SYS_WIN32, attributes->syskind);
    library->ReleaseTLibAttr(attributes);
  }
  BSTR name = nullptr;
  CHECK_HR(S_OK, library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr));
  CHECK_TEXT("KVHal", narrow(name).c_str());
  SysFreeString(name);
  // The interfaces, the records and the class; nothing else.
  CHECK_U32(interfaces().size() + records().size() + 1, library->GetTypeInfoCount());

  for (const Interface& expected : interfaces()) checkInterface(library, expected);
  for (const Record& expected : records()) checkRecord(library, expected);
  checkClass(library);
  library->Release();
  checkNotRegistered();
}
