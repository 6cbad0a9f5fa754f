// Field-by-field comparison of two messages, for the round-trip properties of the readers.
#pragma once

#include "fido/fido_message.h"

#include <cstring>

inline bool sameText(const char* a, const char* b) {
    return a == nullptr || b == nullptr ? a == b : std::strcmp(a, b) == 0;
}

// The fields that a packed message carries.
inline bool samePackedFields(const FidoMessage& a, const FidoMessage& b) {
    return a.getOrigNode() == b.getOrigNode() && a.getDestNode() == b.getDestNode() &&
           a.getOrigNet() == b.getOrigNet() && a.getDestNet() == b.getDestNet() &&
           a.getAttribute() == b.getAttribute() && a.getCost() == b.getCost() &&
           sameText(a.getDateText(), b.getDateText()) && sameText(a.getToName(), b.getToName()) &&
           sameText(a.getFromName(), b.getFromName()) && sameText(a.getSubject(), b.getSubject()) &&
           sameText(a.getText(), b.getText());
}

// The seventeen header fields of a stored message and the text.
inline bool sameStoredFields(const FidoMessage& a, const FidoMessage& b) {
    return samePackedFields(a, b) && a.getTimesRead() == b.getTimesRead() &&
           a.getDestZone() == b.getDestZone() && a.getOrigZone() == b.getOrigZone() &&
           a.getDestPoint() == b.getDestPoint() && a.getOrigPoint() == b.getOrigPoint() &&
           a.getReplyTo() == b.getReplyTo() && a.getNextReply() == b.getNextReply();
}
