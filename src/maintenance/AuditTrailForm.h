#pragma once
// The Audit Trail screen's rules without its widgets: the filter as typed, the
// check before a search or print, and the selection report 29 prints.

#include "core/AuditStore.h"
#include "ui/EditMode.h"

#include <optional>

class AuditTrailForm {
public:
    AuditFilter filter;

    std::optional<FormRefusal> refusal() const;
    // The filter in the report language, texts quoted.
    QString formula() const;
};
