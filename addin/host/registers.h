// The one register block that every host call shares, the editor's version,
// and the three primitives that raise the call.
#pragma once
#include <cstdint>

#include "platform/dos/far_ptr.h"
#include "platform/dos/int21.h"
#include "platform/protocol/host_protocol.h"

namespace addin::host {

using platform::dos::FarPtr;
// The host layer speaks the protocol's names (kFnStat, EDITINFO, ...).
using namespace platform::protocol;

extern platform::dos::REGS ELreg;    // input and output of every host call
extern platform::dos::SREGS ELsreg;  // ES, CS, SS, DS for the segment forms
extern uint8_t jMajor;               // editor version, set by Adi_Stat
extern uint8_t jMinor;

// AX = 20CAh, BX = code, raise; segment registers as they are. Returns BX.
uint16_t Adi_dos(uint16_t code);
// As Adi_dos, with ES and DS loaded from ELsreg and stored back. Returns BX.
uint16_t Adi_dosx(uint16_t code);
// ELsreg = current segments, DX = offset, ES = segment, then Adi_dosx.
uint16_t Adi_dosx_fp(uint16_t code, FarPtr fp);

}  // namespace addin::host
