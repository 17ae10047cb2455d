// SPDX-License-Identifier: Apache-2.0
// The window over a folder, as the tests of its check and its bytes open it:
// boxes and beeps are counted, never shown, since nobody is there to answer.
#pragma once

#include <QFile>
#include <QTest>

#include "gui/file_list.h"
#include "gui/form1.h"
#include "gui/info_list.h"
#include "gui/prompter.h"

namespace quorvane::gui {

class CountingPrompter : public Prompter {
public:
    int boxes = 0;
    int beeps = 0;
    void Beep() override { ++beeps; }
    void ShowMessage(QWidget*, const QString&, Icon, const QString&) override { ++boxes; }
};

struct TestWindow {
    explicit TestWindow(const QString& folder, bool checks = true) : form(QFile::encodeName(folder), prompter) {
        form.CheckFiles(checks);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not shown");
    }
    CountingPrompter prompter;
    Form1 form;

    InfoList* Lst_Info() { return form.findChild<InfoList*>(QStringLiteral("Lst_Info")); }
    FileList* File1() { return form.findChild<FileList*>(QStringLiteral("File1")); }
    // Selects and inspects a file, as a click on it does.
    void Choose(const QString& name) {
        QVERIFY2(File1()->Select(QFile::encodeName(name)), qPrintable(name));
        form.Cmd_Info_Click();
    }
    // The check's verdict has been listed after the lines.
    bool Checked() {
        const int lines = Lst_Info()->count();
        return lines > 0 && Lst_Info()->item(lines - 1)->text().startsWith(QStringLiteral("Verdict: "));
    }
};

}  // namespace quorvane::gui
