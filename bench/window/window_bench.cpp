// SPDX-License-Identifier: Apache-2.0
// The window's figures, in a Qt program of its own run offscreen (a window
// cannot be timed inside Google Benchmark's loop). Prints one line a figure,
// "NAME WALL_MS CPU_MS", for scripts/bench to lay out:
//   start FOLDER FILE   the window opened on FILE, until its lines are shown
//   move FOLDER FILE    FILE reached by Down from the file before it, likewise
//   burst FOLDER COUNT  CPU of the window while COUNT files are added to FOLDER
//                       by another process, one every 10 ms as a copy of
//                       photographs comes in, until it lists them all
//   sweep FOLDER on|off|moves
//                       200 Downs from the first file (Up from the last, back
//                       and forth in a folder of few files), each until drawn,
//                       with files checked in the background or not ("downs");
//                       with them (on), from the window's start until every file
//                       has its verdict ("swept"); "moves": checked, the Downs alone
//   bytes FOLDER FILE   F3 on FILE's lines until the Bytes window has drawn
//                       its first rows ("bytes"); then the peak resident
//                       memory before F3 and after the map is in ("rss KB KB")
// Only what every version of the window has is used, so the same program
// times an older commit too.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QAbstractScrollArea>
#include <QProcess>
#include <sys/resource.h>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <ctime>

#include "gui/form1.h"
#include "gui/prompter.h"

using namespace quorvane::gui;

namespace {

// Answers every box at once: the figures are the window's, not a person's.
class Silent : public Prompter {
public:
    void Beep() override {}
    void ShowMessage(QWidget*, const QString&, quorvane::Icon, const QString&) override {}
};

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Clock {
    QElapsedTimer wall;
    double cpu = CpuMs();
    Clock() { wall.start(); }
    void Print(const char* name) const {
        std::printf("%s %.1f %.1f\n", name, wall.nsecsElapsed() / 1e6, CpuMs() - cpu);
        std::fflush(stdout);  // each figure as soon as it is taken
    }
};

template <typename T>
T* Control(QWidget& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
}

// Until the window has drawn what it holds: every pending event handled,
// then a paint of the whole window.
void Settle(QWidget& form) {
    QApplication::processEvents();
    form.repaint();
    QApplication::processEvents();
}

// Idle for `ms`, handling events as they come (not polling for them).
void Idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void WaitFor(QWidget& form, const std::function<bool()>& done) {
    while (!done()) Idle(20);
    Settle(form);
}

int Start(const QByteArray& folder, const QByteArray& file) {
    Silent prompter;
    Clock clock;
    Form1 form(folder, prompter);
    form.show();
    form.OpenPath(file);
    Settle(form);
    clock.Print("start");
    return Control<QListWidget>(form, "Lst_Info")->count() > 0 ? 0 : 1;
}

int Move(const QByteArray& folder, const QByteArray& file) {
    Silent prompter;
    Form1 form(folder, prompter);
    form.show();
    auto* files = Control<QAbstractItemView>(form, "File1");
    const QString name = QString::fromUtf8(file.mid(file.lastIndexOf('/') + 1));
    const QModelIndexList found = files->model()->match(files->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    if (found.isEmpty() || found.first().row() == 0) return 1;
    files->setFocus();
    files->selectionModel()->setCurrentIndex(found.first().siblingAtRow(found.first().row() - 1),
                                             QItemSelectionModel::ClearAndSelect);
    Settle(form);
    Clock clock;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(files, &down);
    Settle(form);
    clock.Print("move");
    return Control<QListWidget>(form, "Lst_Info")->count() > 0 ? 0 : 1;
}

int Burst(const QByteArray& folder, int count) {
    Silent prompter;
    Form1 form(folder, prompter);
    form.show();
    Settle(form);
    const int before = Control<QAbstractItemView>(form, "File1")->model()->rowCount();
    Clock clock;
    QProcess adding;
    adding.setWorkingDirectory(QString::fromLocal8Bit(folder));
    adding.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("i=0; while [ $i -lt %1 ]; do : > added-$i.bmp; i=$((i + 1)); sleep 0.01; done").arg(count)});
    adding.waitForStarted();
    auto* files = Control<QAbstractItemView>(form, "File1");
    WaitFor(form, [&] { return files->model()->rowCount() == before + count; });
    // And a moment more, for reads still to come.
    Idle(1500);
    adding.waitForFinished();
    clock.Print("burst");
    return 0;
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every file of the list has a verdict, or none can come (no checks).
bool AllMarked(QAbstractItemView& files) {
    const QAbstractItemModel& entries = *files.model();
    for (int row = entries.rowCount() - 1; row >= 0; --row)
        if (entries.index(row, 0).data(Qt::AccessibleDescriptionRole).toString().isEmpty()) return false;
    return true;
}

int Sweep(const QByteArray& folder, bool on, bool sweptToo) {
    Silent prompter;
    Clock opened;
    Form1 form(folder, prompter);
    // Invoked by name: a window without checks times the same Downs.
    QMetaObject::invokeMethod(&form, "CheckFiles", Q_ARG(bool, on));
    form.show();
    auto* files = Control<QAbstractItemView>(form, "File1");
    files->setFocus();
    files->selectionModel()->setCurrentIndex(files->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    Settle(form);
    Clock downs;
    const int last = files->model()->rowCount() - 1;
    int key = Qt::Key_Down;
    for (int i = 0; i < 200; ++i) {
        const int row = files->currentIndex().row();
        if (row == last) key = Qt::Key_Up;
        if (row == 0) key = Qt::Key_Down;
        QKeyEvent step(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(files, &step);
        Settle(form);
    }
    downs.Print("downs");
    if (!sweptToo) return 0;
    while (!AllMarked(*files) && opened.wall.elapsed() < 600000) Idle(200);
    opened.Print("swept");
    return AllMarked(*files) ? 0 : 1;
}

int Bytes(const QByteArray& folder, const QByteArray& file) {
    Silent prompter;
    Form1 form(folder, prompter);
    form.show();
    form.OpenPath(file);
    Settle(form);
    auto* lines = Control<QListWidget>(form, "Lst_Info");
    lines->setFocus();
    const long before = PeakRssKb();
    Clock clock;
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(lines, &f3);
    auto* view = Control<QAbstractScrollArea>(form, "HexView");
    if (!view) return 1;
    view->viewport()->repaint();
    Settle(*view->window());
    clock.Print("bytes");
    Idle(3000);  // the map of the listing and the check comes in meanwhile
    std::printf("rss %ld %ld\n", before, PeakRssKb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: quorvane_window_bench start|move|bytes FOLDER FILE | burst FOLDER COUNT | "
                             "sweep FOLDER on|off|moves\n");
        return 2;
    }
    const QByteArray folder = args[2].toLocal8Bit();
    if (args[1] == "start") return Start(folder, args[3].toLocal8Bit());
    if (args[1] == "move") return Move(folder, args[3].toLocal8Bit());
    if (args[1] == "burst") return Burst(folder, args[3].toInt());
    if (args[1] == "sweep") return Sweep(folder, args[3] != "off", args[3] == "on");
    if (args[1] == "bytes") return Bytes(folder, args[3].toLocal8Bit());
    return 2;
}
