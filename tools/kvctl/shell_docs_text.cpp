/*
 * Joins four constant pieces of man(7) source, one for each section, into the text that
 * manPageSections() returns. The call takes no input and keeps no state, so every call gives the
 * same string. The words are fixed and are not derived from the command table, so a renamed
 * option, file or JSON field has to be changed here by hand as well. The pieces are raw string
 * literals: a backslash such as the one in \fB reaches the man formatter as written and is not a
 * C++ escape.
 */
#include "shell_docs_text.h"

namespace kvctl {

namespace {

// The text starts right after the opening parenthesis because man(7) sees a macro only when its
// dot is the first character of a line; a line break there would put an empty line before .SH. In
// each entry .TP takes the one line after it as the tag, and the lines up to the next macro form
// the indented body. A body line must therefore not begin with a dot or an apostrophe.
const char kEnvironment[] = R"(.SH ENVIRONMENT
.TP
.B KVCTL_MACHINE
The emulated machine folder when \fB\-\-machine\fR is not given (an empty value counts as unset).
It must already hold a machine: make one with \fBkvctl machine new\fR \fIDIR\fR.
.TP
.B HOME
Without \fB\-\-machine\fR and \fBKVCTL_MACHINE\fR, kvctl uses \fI$HOME/.kvctl/machine\fR and makes it on first use.
When \fBHOME\fR is unset, name a folder instead.
)";

// The entry for a save in progress names three files, yet .TP takes a single tag line, so they
// share one .I line: \fR ends the italics for the comma and \fI starts them again for the next
// name. The lock entry describes what FolderLock does with kvctl.lock, so its file name, the
// locked first byte and the waiting have to stay in step with that code.
const char kFiles[] = R"(.SH FILES
.TP
.I ~/.kvctl/machine
The default machine folder (see \fBHOME\fR).
.TP
.I DIR/machine.json
The emulated machine of the folder \fIDIR\fR: the system, its displays, their drivers and what is in effect.
.TP
.I DIR/registry.reg
The emulated machine's registry, as REGEDIT4 text (\fBkvctl registry\fR shows what the library keeps there).
.TP
.I DIR/trace.json
The library calls, system calls and escapes of the last command (\fBkvctl trace\fR); a folder that cannot be
written keeps the trace it has.
.TP
.I DIR/machine.json.new\fR, \fIDIR/registry.reg.new\fR, \fIDIR/save.commit
A save in progress.
A save writes both new files, then the commit record, then puts them in place; the next command finishes a save
that has its commit record and drops new files that have none, so a folder holds the state wholly before or wholly
after a change.
.TP
.I DIR/kvctl.lock
The folder's lock: every command (and the panel) takes a record lock on its first byte, made on first use and
never removed; one that finds the folder busy waits (\fB\-\-wait\fR \fISECONDS\fR, default 10).
)";

// A backslash that the reader should see is written \e, since a bare one starts a formatter
// escape: \e\e.\eDisplay1 prints as \\.\Display1. Tags of several words stand in double quotes so
// that .B gets them as one argument. Quotes are fine inside this literal, but a closing
// parenthesis directly followed by a double quote would end it. The failure object described at
// the top is the one that reportFailure builds, with its keys error, status and usage, so a change
// to either belongs in both.
const char kJson[] = R"(.SH "JSON OUTPUT"
With \fB\-\-json\fR a command prints one JSON object on standard output.
A mode is {\fBwidth\fR, \fBheight\fR, \fBbitsPerPixel\fR}, a size {\fBwidth\fR, \fBheight\fR}, a rate a number
of hertz, \fBdevice\fR the device's name (\fI\e\e.\eDisplay1\fR), \fBresult\fR the library's result by name
(\fBHAL_OK\fR).
A failure is one object on standard error: {\fBerror\fR: the message, \fBstatus\fR: the exit status, and for a usage
error \fBusage\fR: the command's usage line}.
The objects of the commands:
.TP
.B devices
\fBdevices\fR: a list of {\fBname\fR, \fBdescription\fR, \fBprimary\fR, \fBattached\fR, \fBescape\fR (the escape
the driver answers), \fBescapeKind\fR}.
.TP
.B show
\fBdevice\fR {\fBname\fR, \fBdescription\fR, \fBprimary\fR, \fBescape\fR}; \fBmode\fR, \fBviewport\fR,
\fBrefresh\fR, \fBresolutions\fR, \fBmonitor\fR, \fBgamma\fR, \fBinfo\fR: the objects of those commands;
\fBfailures\fR: a list of {\fBpart\fR, \fBmessage\fR, \fBstatus\fR} for the parts that could not be read.
.TP
.B modes
\fBdevice\fR; \fBcurrent\fR: the mode in effect; \fBmodes\fR: a list of modes, each with \fBrates\fR (a list of
rates) and \fBcurrent\fR (true for the mode in effect).
.TP
.B mode
\fBdevice\fR; \fBmode\fR: the mode in effect.
.TP
.B resolutions
\fBdevice\fR; \fBresolutions\fR: a list of the viewport sizes the driver offers.
.TP
.B viewport
\fBdevice\fR; \fBsize\fR; \fBorigin\fR {\fBfirst\fR, \fBsecond\fR}.
.TP
.B refresh
\fBdevice\fR; \fBmode\fR: the mode in effect; \fBoffered\fR: the rates offered for it; \fBstored\fR: the rate
stored in the registry; \fBchoice\fR: the stored choice (a rate, or \fBdefault\fR or \fBoptimal\fR);
\fBchoiceKeptFor\fR: the mode whose choice that is (null where the driver keeps one choice for every mode); \fBinEffect\fR: the rate in effect;
\fBfromStoredSettings\fR: true when the figures come from the stored settings only (fail-safe boot).
.TP
.B monitor
\fBdevice\fR; \fBmonitor\fR {\fBdescription\fR, \fBmaxWidth\fR, \fBmaxHeight\fR}; \fBadjustA\fR, \fBadjustB\fR
{\fBfirst\fR, \fBsecond\fR, \fBinfo\fR: the driver's four values}.
.TP
.B gamma
\fBdevice\fR; \fBsupported\fR: whether the driver has a gamma ramp (null when it was not asked); \fBramp\fR
{\fBred\fR, \fBgreen\fR, \fBblue\fR: 256 numbers each}, which \fBgamma set\fR \fIFILE\fR reads back.
.TP
.B info
\fBdevice\fR; \fBinfo\fR: the driver's facts by name (\fBdescription\fR, \fBregistryNode\fR,
\fBmemoryMegabytes\fR, \fBfile1Name\fR, \fBfile1Version\fR and the rest).
.TP
.B "mode set"
\fBdevice\fR; \fBprevious\fR, \fBmode\fR: the mode before and the mode asked for; \fBresult\fR; \fBchanged\fR;
\fBmodeInEffect\fR, \fBrateInEffect\fR: what is in effect afterwards; \fBkept\fR: false when the change was undone.
.TP
.B "viewport set"
\fBdevice\fR; \fBsizeResult\fR; \fBsizeInEffect\fR; \fBmode\fR; \fBmodeChanged\fR: true when a driver without
a viewport changed the mode instead; \fBkept\fR.
.TP
.B "refresh set"
\fBdevice\fR; \fBprevious\fR, \fBrate\fR: the rate before and the rate asked for; \fBresult\fR; \fBinEffect\fR;
\fBkept\fR.
.TP
.B "refresh reset\fR, \fBgamma reset"
\fBdevice\fR; \fBresult\fR.
.TP
.B "adjust a set\fR, \fBadjust b set"
\fBdevice\fR; \fBpair\fR; \fBfirst\fR, \fBsecond\fR; \fBresult\fR.
.TP
.B "gamma set"
\fBdevice\fR; \fBgamma\fR: the values or the file given; \fBresult\fR; \fBkept\fR.
.TP
.B "profile save"
\fBdevice\fR; \fBfile\fR; \fBsaved\fR: the settings saved.
.TP
.B "profile show"
\fBfile\fR and the profile itself: \fBkvctlProfile\fR (its format), \fBsavedOn\fR {\fBdevice\fR, \fBdriver\fR,
\fBmachine\fR}, \fBmode\fR, \fBviewport\fR, \fBviewportOrigin\fR, \fBrefresh\fR, \fBadjustA\fR, \fBadjustB\fR,
\fBgamma\fR, the objects that \fBprofile apply\fR sets.
.TP
.B "profile apply"
\fBdevice\fR; \fBfile\fR; \fBsavedOn\fR; \fBsteps\fR: a list of {\fBsetting\fR, \fBresult\fR}; \fBkept\fR.
.TP
.B "profile diff"
\fBdevice\fR; \fBfile\fR; \fBchanges\fR: a list of the settings that applying the profile would change, each with
what is in effect now and what the profile holds; \fBsame\fR: the names of the settings that would stay.
.TP
.B trace
\fBcommand\fR; \fBcalls\fR: a list of {\fBcall\fR, \fBresult\fR, \fBsystem\fR: the system calls and escapes it
made}.
.TP
.B registry
\fBmachine\fR: the folder; \fBkeys\fR: a list of {\fBkey\fR, \fBvalues\fR}; \fBregedit4\fR: the same as
REGEDIT4 text.
.TP
.B "machine new"
\fBmachine\fR: the folder made; \fBpreset\fR.
.TP
.B "\-\-dry\-run"
\fBdevice\fR; \fBdryRun\fR: true; \fBcalls\fR: the library and system calls the change would make; \fBwrites\fR:
the places of the machine's files it would write; \fBfiles\fR: the other files it would write.
)";

// The dashes of commands and options are written \- so that they come out as minus signs which can
// be copied into a shell; a plain - may be set as a typographic hyphen. The profile entry puts
// three commands into one tag, with \fR; \fB between them so that only the commands are bold. The
// order matters to the reader: the first entry makes the machine that the next ones use.
const char kExamples[] = R"(.SH EXAMPLES
.TP
.B kvctl machine new /tmp/m
Make an emulated Windows 98 machine with two displays in \fI/tmp/m\fR (\fB\-\-preset win95\fR for Windows 95);
the next examples take \fB\-\-machine /tmp/m\fR to use it, or \fBKVCTL_MACHINE=/tmp/m\fR.
.TP
.B kvctl show
Everything about the primary display at once.
.TP
.B kvctl mode set 800x600x16 \-\-rate 85 \-\-confirm 15
Change mode and rate as one change, and put both back unless the change is kept within 15 seconds.
.TP
.B kvctl \-\-device Display2 refresh set optimal
Set the second display's refresh rate to the driver's optimal rate.
.TP
.B kvctl gamma set 1.2 \-\-plot ramp.svg
Set the gamma ramp from the value 1.2 and draw its curves into \fIramp.svg\fR.
.TP
.B kvctl profile save desk.json\fR; \fBkvctl profile diff desk.json\fR; \fBkvctl profile apply desk.json
Save every setting of the display, see later what applying it would change, and apply it.
.TP
.B kvctl \-\-json refresh
The refresh rates as JSON.
.TP
.B source <(kvctl completion bash)
Complete kvctl's commands, options and their values in bash.
.TP
.B kvctl man | man \-l \-
Read this page.
)";

}  // namespace

// The first piece is made a std::string because two character arrays cannot be added; from there
// each + appends the next one. Every piece ends with a line break, which puts the .SH of the
// following piece at the start of its own line. Without it the heading would be printed as
// ordinary text at the end of the previous section.
std::string manPageSections() { return std::string(kEnvironment) + kFiles + kJson + kExamples; }

}  // namespace kvctl
