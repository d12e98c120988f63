// The escape packets of one ExtEscape call, decoded field by field for the
// trace: header (command, status, tag) and the payload fields the command
// carries, read from the request bytes (what was sent) and the reply bytes
// (what the driver left in the buffer).
#pragma once

#include <nlohmann/json.hpp>

#include "emu/machine.h"

namespace kvctl {

// {"escape", "inSize", "outSize", "result", "command", "tag", "statusSent",
//  "statusReply", "fields": [[name, value]...], "sent": hex, "reply": hex}
nlohmann::json decodeEscape(const emu::EscapeCall& call);

}  // namespace kvctl
