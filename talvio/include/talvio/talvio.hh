#pragma once

// Every public header of the SIP core library.
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/audio_device.hh"
#include "talvio/auth_info.hh"
#include "talvio/call.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/core_listener.hh"
#include "talvio/enums.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"
#include "talvio/payload_type.hh"
#include "talvio/types.hh"
#include "talvio/version.hh"
