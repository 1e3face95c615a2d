// A command in a workspace of many configurations. The workspace holds COUNT configurations as a plan
// makes them (ParGen.xml and bin/bank.bin each): the real program makes one with a plan of one row, and
// FileTree.h writes copies of it under the other names. Then the real program runs on it: show and set
// of one configuration, new of one more, and list of all, each RUNS times, timed from its start to its
// end and measured for its peak memory. Prints the median time and the largest peak memory of each, and
// "figure workspace.COMMAND.ms VALUE" and "figure workspace.COMMAND.mib VALUE" lines.
//   bench_workspace FABRICATOR-CLI COUNT RUNS
#include "FileTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double ms = 0;
    double mib = 0;
};

// Runs the program with its output thrown away; its time from start to end and its peak memory.
Run run(const QString& program, const QStringList& arguments) {
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.append(argument.toUtf8());
    QList<char*> argv;
    for (QByteArray& word : words)
        argv.append(word.data());
    argv.append(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run result;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            result.ms = double(timer.nsecsElapsed()) / 1e6;
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            result.mib = double(usage.ru_maxrss) / 1024;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString name(int i) {
    return QStringLiteral("Gateway %1").arg(i);
}

// A workspace of count configurations, each a copy of the one a plan of one row makes.
bool makeWorkspace(const QString& cli, const QString& scratch, const QString& workspace, int count) {
    const QString model = scratch + QStringLiteral("/model");
    const QString plan = scratch + QStringLiteral("/plan.csv");
    QFile file(plan);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("Name,Device_Type,Eth_IP1,Eth_IP2,Eth_IP3,Eth_IP4,Eth_PORT,Profi_ID,Profi_NB_IN,Profi_NB_OUT\r\n" +
                   name(0).toUtf8() + ",1,10,0,0,1,502,3,16,8\r\n") < 0)
        return false;
    file.close();
    if (!run(cli, {QStringLiteral("--workspace"), model, QStringLiteral("plan"), plan}).ok ||
        !run(cli, {QStringLiteral("--workspace"), workspace, QStringLiteral("list")}).ok)
        return false;
    const FileTree configuration = readTree(model + QStringLiteral("/PROJECTS/") + name(0));
    const QString projects = workspace + QStringLiteral("/PROJECTS/");
    for (int i = 0; i < count; ++i) {
        const QString directory = projects + name(i);
        if (!QDir().mkdir(directory) || !writeTree(directory, configuration, false))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int count = arguments.value(2).toInt();
    const int runs = arguments.value(3).toInt();
    if (arguments.size() != 4 || count < 1 || runs < 1) {
        std::fprintf(stderr, "usage: bench_workspace FABRICATOR-CLI COUNT RUNS\n");
        return 2;
    }
    const QString& cli = arguments.at(1);
    QTemporaryDir scratch;
    // A hundred thousand configurations go faster than QDir removes them.
    scratch.setAutoRemove(false);
    const QString workspace = scratch.filePath(QStringLiteral("workspace"));
    QElapsedTimer made;
    made.start();
    if (!makeWorkspace(cli, scratch.path(), workspace, count)) {
        std::fprintf(stderr, "bench_workspace: the workspace could not be made\n");
        return 1;
    }
    std::printf("a workspace of %d configurations, made in %.1f s; median of %d runs, peak memory the largest\n", count,
                double(made.elapsed()) / 1000, runs);
    std::printf("%-48s %10s %12s\n", "command", "time (ms)", "memory (MiB)");
    const QString middle = name(count / 2);
    const QStringList ws{QStringLiteral("--workspace"), workspace};
    struct Command {
        const char* key;
        std::function<QStringList(int)> arguments;
    };
    const QList<Command> commands = {
        {"show",
         [&](int) {
             return ws + QStringList{QStringLiteral("show"), middle};
         }},
        {"set",
         [&](int i) {
             return ws + QStringList{QStringLiteral("set"), middle, QStringLiteral("Eth_PORT=%1").arg(503 + i % 2)};
         }},
        {"new",
         [&](int i) {
             return ws + QStringList{QStringLiteral("new"), QStringLiteral("Bench %1").arg(i)};
         }},
        {"list", [&](int) { return ws + QStringList{QStringLiteral("list")}; }},
    };
    int status = 0;
    for (const Command& command : commands) {
        QList<double> times;
        double mib = 0;
        for (int i = 0; i < runs; ++i) {
            const Run result = run(cli, command.arguments(i));
            if (!result.ok) {
                std::fprintf(stderr, "bench_workspace: %s failed\n", command.key);
                status = 1;
            }
            times.append(result.ms);
            mib = std::max(mib, result.mib);
        }
        const QString shown =
            QStringLiteral("%1 (%2 configurations)").arg(QString::fromLatin1(command.key)).arg(QString::number(count));
        std::printf("%-48s %10.1f %12.1f\n", qPrintable(shown), median(times), mib);
        std::printf("figure workspace.%s.ms %.1f\nfigure workspace.%s.mib %.1f\n", command.key, median(times),
                    command.key, mib);
    }
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(scratch.path()).toStdString(), ignored);
    return status;
}
