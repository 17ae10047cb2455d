// SPDX-License-Identifier: Apache-2.0
// A sink that shows nothing: for a walk wanted for what it reads (a check, a
// byte map), not for its lines.
#pragma once

#include "shell/sink.h"

namespace quorvane {

class NoOutput : public Sink {
public:
    void AppendLine(const Line&) override {}
    void ShowMessage(std::string_view, Icon, std::string_view, const Spans&) override {}
};

}  // namespace quorvane
