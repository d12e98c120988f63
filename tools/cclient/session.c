/* The C client's session: every method of the seven interfaces through the
   C call macros of kvhal.h, each answer printed on one line. Written in C89,
   as utilities of the time were; nothing here knows whether the object comes
   from the registered KVHal.dll or from the host library. */
#define COBJMACROS
#include "session.h"

#include "result_names.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* The seven interfaces of the one object. */
typedef struct Hal {
  /* devices is the reference that run_session takes over from its caller. query_interfaces fills
     the other six, and one it could not get stays null, which release_all tests for. */
  IDisplayDevices* devices;
  IDisplayDevice* device;
  IDriverInfo* info;
  IDisplayModes* modes;
  IViewport* viewport;
  IMonitorSettings* monitor;
  IGammaRamp* gamma;
} Hal;

/* The list methods write up to their capacity: room for the largest list. */
static DisplayDeviceRecord g_devices[KVHAL_MAX_DEVICES];
static DisplayModeRecord g_modes[KVHAL_MAX_MODES];
static ResolutionRecord g_resolutions[KVHAL_MAX_RESOLUTIONS];

/* A null from the lookup is replaced by a fixed text, because printing a null pointer through %s
   is undefined. */
static const char* result_name(HalResult result) {
  const char* name = kvhal_result_name(result);
  return name ? name : "(not a HalResult)";
}

/* One line per call: its name, its result and what it gave (printf form;
   "" for nothing), in three columns. */
static void report(const char* call, HalResult result, const char* format, ...) {
  va_list details;
  /* An empty format ends the line right after the result name, without padding. No further
     argument is read, so this path needs no va_start. */
  if (format[0] == '\0') {
    printf("%-22s %s\n", call, result_name(result));
    return;
  }
  /* Details start after 38 characters (22 + 1 + 15), unless a name is longer than its column. */
  printf("%-22s %-15s", call, result_name(result));
  va_start(details, format);
  vprintf(format, details);
  va_end(details);
  printf("\n");
}

/* Asks the object for its six other interfaces. A failure is printed and the loop goes on, so one
   run names every interface that is missing. Returns 1 when all six came and 0 otherwise; those
   obtained stay in hal for release_all. */
static int query_interfaces(Hal* hal) {
  static const struct {
    const IID* iid;
    const char* name;
  } wanted[6] = {{&IID_IDisplayDevice, "IDisplayDevice"},     {&IID_IDriverInfo, "IDriverInfo"},
                 {&IID_IDisplayModes, "IDisplayModes"},       {&IID_IViewport, "IViewport"},
                 {&IID_IMonitorSettings, "IMonitorSettings"}, {&IID_IGammaRamp, "IGammaRamp"}};
  /* slots[i] receives the interface that wanted[i] names, so both orders must match: the void**
     casts hide a mix-up from the compiler. The slots are assigned one by one because C89 allows
     only constant expressions in an array's initializer list. */
  void** slots[6];
  int i, missing = 0;
  slots[0] = (void**)&hal->device;
  slots[1] = (void**)&hal->info;
  slots[2] = (void**)&hal->modes;
  slots[3] = (void**)&hal->viewport;
  slots[4] = (void**)&hal->monitor;
  slots[5] = (void**)&hal->gamma;
  for (i = 0; i < 6; ++i) {
    HRESULT hr = IDisplayDevices_QueryInterface(hal->devices, wanted[i].iid, slots[i]);
    if (hr == S_OK) {
      printf("%-22s %-15s%s\n", "QueryInterface", "S_OK", wanted[i].name);
    } else {
      /* The hexadecimal code takes 10 characters and the five spaces after it make 15, the width
         of the S_OK column, so the interface names line up in both branches. */
      printf("%-22s 0x%08lx     %s\n", "QueryInterface", (unsigned long)hr, wanted[i].name);
      missing = 1;
    }
  }
  return !missing;
}

/* Any kind other than the two escape kinds, an unknown value included, reads as "no escape". */
static const char* kind_name(LONG kind) {
  switch (kind) {
    case ESC_KIND_8889: return "escape 8889";
    case ESC_KIND_8888: return "escape 8888";
    default: return "no escape";
  }
}

/* Lists print below their call, indented, a few items to a line. */
static void list_item(unsigned long index, unsigned long per_line) {
  /* The line break goes before a row, not after it, and index 0 needs none because report has
     already ended its line. With per_line 6, index 0 prints two spaces, 1 to 5 print one, and 6
     prints a line break and two spaces. The one-space format has no %s, and printf ignores the
     spare argument. */
  printf(index % per_line == 0 ? "%s  " : " ", index == 0 ? "" : "\n");
}

static void end_list(unsigned long count) {
  /* list_item leaves the last row open, so it is closed here. An empty list printed nothing and
     gets no blank line. */
  if (count > 0) printf("\n");
}

/* Lists the devices; answers the name of the primary one ("Display" when
   none is marked primary). */
static const CHAR* show_devices(Hal* hal) {
  LONG count = 0, i;
  const CHAR* primary = "Display";
  HalResult result = IDisplayDevices_EnumDevices(hal->devices, &count, g_devices);
  report("EnumDevices", result, "%ld devices", (long)count);
  /* count is what the call reported; the second bound keeps the loop inside the array even if that
     is larger than its capacity. The other list loops do the same. */
  for (i = 0; i < count && i < KVHAL_MAX_DEVICES; ++i) {
    const DisplayDeviceRecord* r = &g_devices[i];
    printf("  %s  %s  attached %ld  primary %ld  \"%s\"\n", r->Name, kind_name(r->EscapeKind),
           (long)r->AttachedToDesktop, (long)r->PrimaryDevice, r->Description);
    /* The first device marked primary wins: once its name replaces "Display", the comparison fails
       for later ones. The pointer leads into g_devices, which is static, so it stays valid after
       the return. Listing the devices again would overwrite the name behind it. */
    if (r->PrimaryDevice && strcmp(primary, "Display") == 0) primary = r->Name;
  }
  /* The interface call runs while report's arguments are evaluated, so its result is there to
     print. */
  report("Reserved", IDisplayDevices_Reserved(hal->devices, 0, 0, 0), "");
  return primary;
}

static void show_modes(Hal* hal) {
  LONG count = 0, i;
  DWORD width = 0, height = 0, bits = 0;
  HalResult result = IDisplayModes_EnumModes(hal->modes, &count, g_modes);
  report("EnumModes", result, "%ld modes", (long)count);
  for (i = 0; i < count && i < KVHAL_MAX_MODES; ++i) {
    list_item((unsigned long)i, 6);
    printf("%lux%lux%lu", (unsigned long)g_modes[i].Width, (unsigned long)g_modes[i].Height,
           (unsigned long)g_modes[i].BitsPerPixel);
  }
  end_list((unsigned long)count);
  result = IDisplayModes_GetCurrentMode(hal->modes, &width, &height, &bits);
  report("GetCurrentMode", result, "%lu x %lu, %lu bits", (unsigned long)width,
         (unsigned long)height, (unsigned long)bits);
  report("SetMode", IDisplayModes_SetMode(hal->modes, width, height, bits),
         "%lu x %lu, %lu bits (as it is)", (unsigned long)width, (unsigned long)height,
         (unsigned long)bits);
}

static void show_refresh(Hal* hal) {
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  DWORD count = 0, i;
  LONG stored = 0, in_effect = 0;
  HalResult result = IMonitorSettings_EnumRefreshRates(hal->monitor, &count, rates);
  report("EnumRefreshRates", result, "%lu rates", (unsigned long)count);
  for (i = 0; i < count && i < KVHAL_MAX_REFRESH_RATES; ++i) {
    list_item((unsigned long)i, 12);
    printf("%ld", (long)rates[i]);
  }
  end_list((unsigned long)count);
  result = IMonitorSettings_GetRefreshRate(hal->monitor, &stored, &in_effect);
  report("GetRefreshRate", result, "stored %ld, in effect %ld", (long)stored, (long)in_effect);
  /* Without a successful read, stored may still be its initial 0, so nothing is written or reset. */
  if (result != HAL_OK) return;
  report("SetRefreshRate", IMonitorSettings_SetRefreshRate(hal->monitor, stored), "%ld (as stored)",
         (long)stored);
  /* The reset may change the setting, so it stands between two writes of stored. The second write
     puts back the rate, which therefore has to be read before the reset. */
  report("ResetRefreshRate", IMonitorSettings_ResetRefreshRate(hal->monitor), "");
  report("SetRefreshRate", IMonitorSettings_SetRefreshRate(hal->monitor, stored),
         "%ld (back as stored)", (long)stored);
}

static void show_viewport(Hal* hal) {
  DWORD count = 0, i, width = 0, height = 0;
  LONG first = 0, second = 0;
  HalResult result = IViewport_EnumResolutions(hal->viewport, &count, g_resolutions);
  report("EnumResolutions", result, "%lu resolutions", (unsigned long)count);
  for (i = 0; i < count && i < KVHAL_MAX_RESOLUTIONS; ++i) {
    list_item((unsigned long)i, 6);
    printf("%lux%lu", (unsigned long)g_resolutions[i].Width, (unsigned long)g_resolutions[i].Height);
  }
  end_list((unsigned long)count);
  result = IViewport_GetViewportSize(hal->viewport, &width, &height);
  report("GetViewportSize", result, "%lu x %lu", (unsigned long)width, (unsigned long)height);
  report("SetViewportSize", IViewport_SetViewportSize(hal->viewport, width, height),
         "%lu x %lu (as it is)", (unsigned long)width, (unsigned long)height);
  result = IViewport_GetViewportOrigin(hal->viewport, &first, &second);
  report("GetViewportOrigin", result, "%ld, %ld", (long)first, (long)second);
  /* Only an origin that was really read is written back; after a failure the pair could still be
     the initial zeros. */
  if (result != HAL_OK) return;
  report("SetViewportOrigin", IViewport_SetViewportOrigin(hal->viewport, first, second),
         "%ld, %ld (as it is)", (long)first, (long)second);
}

/* One geometry pair: read it, and when it reads, write it back. */
static void show_adjustment(IMonitorSettings* monitor, int pair_b) {
  MonitorAdjustInfo info;
  LONG first = 0, second = 0;
  HalResult result;
  /* All four items are printed even when the read fails, so they must hold defined values
     beforehand. */
  memset(&info, 0, sizeof info);
  result = pair_b ? IMonitorSettings_GetMonitorAdjustB(monitor, &first, &second, &info)
                  : IMonitorSettings_GetMonitorAdjustA(monitor, &first, &second, &info);
  report(pair_b ? "GetMonitorAdjustB" : "GetMonitorAdjustA", result, "%ld, %ld; info %ld %ld %ld %ld",
         (long)first, (long)second, (long)info.Item1, (long)info.Item2, (long)info.Item3,
         (long)info.Item4);
  if (result != HAL_OK) return;
  result = pair_b ? IMonitorSettings_SetMonitorAdjustB(monitor, first, second)
                  : IMonitorSettings_SetMonitorAdjustA(monitor, first, second);
  report(pair_b ? "SetMonitorAdjustB" : "SetMonitorAdjustA", result, "%ld, %ld (as it is)",
         (long)first, (long)second);
}

static void show_monitor(Hal* hal) {
  MonitorInfoRecord record;
  HalResult result;
  /* The record is printed whatever the result, so it is zeroed in case the call fills nothing in. */
  memset(&record, 0, sizeof record);
  result = IMonitorSettings_GetMonitorInfo(hal->monitor, &record);
  report("GetMonitorInfo", result, "valid %lu, largest %ld x %ld, \"%s\"", (unsigned long)record.Valid,
         (long)record.MaxWidth, (long)record.MaxHeight, record.MonitorDescription);
  show_adjustment(hal->monitor, 0);
  show_adjustment(hal->monitor, 1);
}

static void show_gamma(Hal* hal) {
  /* Static arrays start as zeros, so the report below has defined values even if the read fills
     none. It prints index 255, so KVHAL_GAMMA_ENTRIES must be at least 256. */
  static BYTE red[KVHAL_GAMMA_ENTRIES], green[KVHAL_GAMMA_ENTRIES], blue[KVHAL_GAMMA_ENTRIES];
  HalResult result = IGammaRamp_IsGammaSupported(hal->gamma);
  report("IsGammaSupported", result, "");
  if (result != HAL_OK) return;
  result = IGammaRamp_GetGammaRamp(hal->gamma, red, green, blue);
  report("GetGammaRamp", result, "entries 0, 128, 255: %u %u %u / %u %u %u / %u %u %u", red[0],
         red[128], red[255], green[0], green[128], green[255], blue[0], blue[128], blue[255]);
  if (result != HAL_OK) return;
  report("SetGammaRamp", IGammaRamp_SetGammaRamp(hal->gamma, red, green, blue), "(as it is)");
  /* The three arrays still hold the ramp read above, and the write after this reset puts it back. */
  report("ResetGammaRamp", IGammaRamp_ResetGammaRamp(hal->gamma), "");
  report("SetGammaRamp", IGammaRamp_SetGammaRamp(hal->gamma, red, green, blue), "(back as it was)");
}

static void show_driver_facts(Hal* hal) {
  static const struct {
    LONG number;
    const char* name;
  } facts[18] = {
      {KVHAL_INFO_FILE1_NAME, "file 1 name"},       {KVHAL_INFO_FILE1_VERSION, "file 1 version"},
      {KVHAL_INFO_FILE1_DATE, "file 1 date"},       {KVHAL_INFO_FILE1_TIME, "file 1 time"},
      {KVHAL_INFO_FILE1_SIZE, "file 1 size"},       {KVHAL_INFO_FILE2_NAME, "file 2 name"},
      {KVHAL_INFO_FILE2_VERSION, "file 2 version"}, {KVHAL_INFO_FILE2_DATE, "file 2 date"},
      {KVHAL_INFO_FILE2_TIME, "file 2 time"},       {KVHAL_INFO_FILE2_SIZE, "file 2 size"},
      {KVHAL_INFO_DESCRIPTION, "description"},      {KVHAL_INFO_VALUE1, "value 1"},
      {KVHAL_INFO_TEXT2, "text 2"},                 {KVHAL_INFO_VALUE2, "value 2"},
      {KVHAL_INFO_TEXT1, "text 1"},                 {KVHAL_INFO_MEMORY_MB, "memory (MB)"},
      {KVHAL_INFO_TEXT3, "text 3"},                 {KVHAL_INFO_REGISTRY_NODE, "registry node"}};
  CHAR text[KVHAL_INFO_TEXT_SIZE];
  int i;
  /* The bound repeats the table's size, so a new fact means changing both numbers. A failed
     GetInfo is reported and the loop goes on to the next fact. */
  for (i = 0; i < 18; ++i) {
    HalResult result = IDriverInfo_GetInfo(hal->info, facts[i].number, text);
    report("GetInfo", result, "%2ld %-15s \"%s\"", (long)facts[i].number, facts[i].name, text);
  }
}

/* Releases every interface the session holds, each through its own table;
   the last Release answers 0 when nothing else holds the object. */
static void release_all(Hal* hal) {
  /* Each number is what that Release returned. If the object keeps one shared count and nothing
     else holds it, a full session prints 6 5 4 3 2 1 0. The pointers are not cleared, so hal must
     not be used afterwards. */
  printf("%-22s", "Release");
  if (hal->device) printf(" %lu", (unsigned long)IDisplayDevice_Release(hal->device));
  if (hal->info) printf(" %lu", (unsigned long)IDriverInfo_Release(hal->info));
  if (hal->modes) printf(" %lu", (unsigned long)IDisplayModes_Release(hal->modes));
  if (hal->viewport) printf(" %lu", (unsigned long)IViewport_Release(hal->viewport));
  if (hal->monitor) printf(" %lu", (unsigned long)IMonitorSettings_Release(hal->monitor));
  if (hal->gamma) printf(" %lu", (unsigned long)IGammaRamp_Release(hal->gamma));
  printf(" %lu", (unsigned long)IDisplayDevices_Release(hal->devices));
  printf("\n");
}

int run_session(IDisplayDevices* devices) {
  Hal hal;
  const CHAR* primary;
  HalResult opened;
  int status = SESSION_DONE;
  /* Clearing comes before devices is stored and before the queries, so release_all can tell a
     missing interface by its null pointer. */
  memset(&hal, 0, sizeof hal);
  hal.devices = devices;
  if (!query_interfaces(&hal)) {
    release_all(&hal);
    return SESSION_NO_INTERFACE;
  }
  primary = show_devices(&hal);
  opened = IDisplayDevice_Open(hal.device, primary);
  /* HAL_SAFE_MODE counts as opened too, and the same steps run; the line printed for Open shows
     which of the two it was. */
  if (opened == HAL_OK || opened == HAL_SAFE_MODE) {
    report("Open", opened, "%s", primary);
    show_modes(&hal);
    show_refresh(&hal);
    show_viewport(&hal);
    show_monitor(&hal);
    show_gamma(&hal);
    show_driver_facts(&hal);
  } else {
    report("Open", opened, "%s: no driver answers the KVHAL escapes", primary);
    status = SESSION_NO_DRIVER;
  }
  /* Close is called and reported after a failed Open as well; only the missing-interface return
     above skips it. */
  report("Close", IDisplayDevice_Close(hal.device), "");
  release_all(&hal);
  return status;
}
