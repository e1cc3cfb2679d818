// make mutate: plants each fault of tools/verify/mutants.txt, one at a time, in a scratch
// copy of the source, builds what the fast tests run, runs them, and reports
// whether they noticed. The copy holds the program, its tests, tools, build settings
// and packaging, the set-ups, the README and the licence, so a fault may be planted in
// any of them and the copy installs as the source does.
//
//   mutate --list tools/verify/mutants.txt --source . --work build-mutate [--only a,b]
//          [--shard k/n] [--cmake-arg ARG]... [--jobs N]
//   mutate --check ...   only look each mutant's text up in the source
//
// The list is blocks of "key: value" lines separated by blank lines:
//   mutant: a short name
//   file: the file it edits, from the top of the source
//   from: the text it replaces, which must occur exactly once in that file
//   to: what it becomes
//   equivalent: (optional) why no result can change
//   e2e: (optional) why only the real program shows it: the end-to-end tests run too
//   tests: (optional) a ctest -R expression, the tests that see it, run instead of
//          the fast ones: for a fault in a tool, a script or the build's settings,
//          which no painter's test reaches (the whole copy is rebuilt for it)
// A run of spaces or line breaks in "from" matches any run of them in the file,
// so a snippet may span lines and survives re-indentation. A snippet that is not
// found, or found twice, is reported as stale rather than skipped.
//
// A mutant passes when a test fails on it (killed) or, if it is marked
// equivalent, when every test still passes; a marked equivalent that a test
// kills is a wrong claim and fails. Each mutant runs `ctest -L unit`, and also
// `ctest -L e2e -LE slow` when it edits an SDL call other than the tick counter,
// since only the end-to-end tests see what SDL draws, or when its block says
// why it needs them (the exit status, say, which only the real program has).
// A mutant of a patch of SDL's (cmake/sdl3/*.patch) builds the copy's own SDL3
// from it (cmake/sdl3/build.sh native, into the copy's .deps/sdl3, from the
// source's SDL tarball) and runs the tests against that library.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Mutant {
    std::string name, file, from, to, equivalent, e2e, tests;
    int line = 0; // where its block starts in the list
};

struct Outcome {
    std::string verdict; // killed, survived, equivalent, ...
    std::string by;      // the test that killed it, or why it failed
    bool passed = false;
    double seconds = 0;
};

std::string trim(const std::string &s)
{
    const size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<Mutant> readList(const fs::path &path)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "mutate: cannot read " << path << "\n";
        std::exit(2);
    }
    std::vector<Mutant> out;
    Mutant m;
    std::string *last = nullptr; // the field a continuation line extends
    std::string line;
    int n = 0;
    auto finish = [&] {
        if (!m.name.empty() || !m.file.empty()) {
            if (m.name.empty() || m.file.empty() || m.from.empty()) {
                std::cerr << path.string() << ":" << m.line << ": a mutant needs mutant, file and from\n";
                std::exit(2);
            }
            out.push_back(m);
        }
        m = Mutant();
        last = nullptr;
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line[0] == '#')
            continue;
        if (trim(line).empty()) {
            finish();
            continue;
        }
        if ((line[0] == ' ' || line[0] == '\t') && last) { // continuation
            *last += "\n" + trim(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            std::cerr << path.string() << ":" << n << ": expected \"key: value\"\n";
            std::exit(2);
        }
        const std::string key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (m.name.empty() && m.file.empty())
            m.line = n;
        std::map<std::string, std::string *> fields = {
            {"mutant", &m.name},           {"file", &m.file}, {"from", &m.from},  {"to", &m.to},
            {"equivalent", &m.equivalent}, {"e2e", &m.e2e},   {"tests", &m.tests}};
        if (!fields.count(key)) {
            std::cerr << path.string() << ":" << n << ": unknown key \"" << key << "\"\n";
            std::exit(2);
        }
        last = fields[key];
        *last = value;
    }
    finish();
    std::set<std::string> names;
    for (const Mutant &x : out)
        if (!names.insert(x.name).second) {
            std::cerr << path.string() << ":" << x.line << ": the name " << x.name << " is used twice\n";
            std::exit(2);
        }
    return out;
}

std::string readFile(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path &p, const std::string &text)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the snippet occurs in text, a run of white space in it matching any
// run in the text. Returns [start, end) of each occurrence.
std::vector<std::pair<size_t, size_t>> find(const std::string &text, const std::string &snippet)
{
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t start = 0; start < text.size(); ++start) {
        size_t t = start, s = 0;
        bool ok = true;
        while (s < snippet.size()) {
            if (isSpace(snippet[s])) {
                while (s < snippet.size() && isSpace(snippet[s]))
                    ++s;
                if (t >= text.size() || !isSpace(text[t])) {
                    ok = false;
                    break;
                }
                while (t < text.size() && isSpace(text[t]))
                    ++t;
            } else if (t < text.size() && text[t] == snippet[s]) {
                ++t;
                ++s;
            } else {
                ok = false;
                break;
            }
        }
        if (ok)
            found.push_back({start, t});
    }
    return found;
}

// Runs a shell command, its output to a file; returns the exit status.
int run(const std::string &command, const fs::path &log)
{
    const std::string full = "(" + command + ") >'" + log.string() + "' 2>&1";
    const int status = std::system(full.c_str());
    if (status == -1)
        return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string quote(const std::string &s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The first test ctest lists as failed, with why ("Failed", "Timeout", ...).
std::string firstFailure(const fs::path &log)
{
    std::ifstream in(log);
    std::string line;
    bool list = false;
    while (std::getline(in, line)) {
        if (line.find("The following tests FAILED:") != std::string::npos) {
            list = true;
            continue;
        }
        if (list && line.find(" - ") != std::string::npos)
            return trim(line.substr(line.find(" - ") + 3));
    }
    return "a test (see the log)";
}

// The executables the tests with this label run: what has to be rebuilt.
std::set<std::string> targetsOf(const fs::path &build, const std::string &selection, const fs::path &log)
{
    run("cd " + quote(build.string()) + " && ctest -N -V " + selection, log);
    std::ifstream in(log);
    std::set<std::string> targets;
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("Test command: ");
        if (at == std::string::npos)
            continue;
        std::string command = trim(line.substr(at + 14));
        if (!command.empty() && command[0] == '"')
            command = command.substr(1, command.find('"', 1) - 1);
        else
            command = command.substr(0, command.find(' '));
        const fs::path exe(command);
        // Only the project's own executables are targets; cmake -P scripts and the
        // like need the whole build (the end-to-end case builds everything).
        if (exe.string().rfind(build.string(), 0) == 0)
            targets.insert(exe.stem().string());
    }
    return targets;
}

// Brings the copy up to the source, rewriting only the files that differ, so a
// second run in the same place rebuilds only what changed. docs/ goes too: a fast
// test checks the package table there against the set-up's list.
void syncTree(const fs::path &from, const fs::path &to)
{
    for (const char *entry : {"CMakeLists.txt", "CMakePresets.json", "src", "tests", "tools", "cmake", "data", "bench",
                              "packaging", "docs", "README.md", "Makefile", "LICENSE"}) {
        if (!fs::exists(from / entry))
            continue;
        std::vector<fs::path> files;
        if (fs::is_directory(from / entry)) {
            for (const auto &f : fs::recursive_directory_iterator(from / entry))
                if (f.is_regular_file())
                    files.push_back(f.path());
        } else {
            files.push_back(from / entry);
        }
        for (const fs::path &f : files) {
            const fs::path target = to / fs::relative(f, from);
            const std::string text = readFile(f);
            if (fs::exists(target) && readFile(target) == text)
                continue;
            fs::create_directories(target.parent_path());
            writeFile(target, text);
            fs::permissions(target, fs::status(f).permissions());
        }
    }
}

// A mutant of one of SDL's patches: SDL itself is built again from it.
bool editsSdl(const Mutant &m)
{
    const std::string suffix = ".patch";
    return m.file.rfind("cmake/sdl3/", 0) == 0 && m.file.size() > suffix.size() &&
           m.file.compare(m.file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An edit of an SDL call other than the tick counter (which the fast tests
// script) needs the end-to-end tests to be seen, and so does one whose block
// says so.
bool needsEndToEnd(const Mutant &m)
{
    if (!m.e2e.empty())
        return true;
    for (const std::string *s : {&m.from, &m.to}) {
        size_t at = 0;
        while ((at = s->find("SDL_", at)) != std::string::npos) {
            const std::string rest = s->substr(at);
            if (rest.rfind("SDL_GetTicks", 0) != 0 && rest.rfind("SDL_min", 0) != 0 && rest.rfind("SDL_max", 0) != 0)
                return true;
            at += 4;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    fs::path list = "tools/verify/mutants.txt", source = ".", work = "build-mutate";
    std::vector<std::string> only;
    int shard = 0, shards = 1, jobs = 2;
    bool checkOnly = false;
    std::vector<std::string> cmakeArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "mutate: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--list")
            list = next();
        else if (a == "--source")
            source = next();
        else if (a == "--work")
            work = next();
        else if (a == "--jobs")
            jobs = std::atoi(next().c_str());
        else if (a == "--check")
            checkOnly = true;
        else if (a == "--cmake-arg")
            cmakeArgs.push_back(next());
        else if (a == "--only") {
            std::stringstream names(next());
            std::string name;
            while (std::getline(names, name, ','))
                if (!trim(name).empty())
                    only.push_back(trim(name));
        } else if (a == "--shard") {
            if (std::sscanf(next().c_str(), "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 ||
                shard >= shards) {
                std::cerr << "mutate: --shard wants k/n with 0 <= k < n\n";
                return 2;
            }
        } else {
            std::cerr << "mutate: unknown argument " << a << "\n";
            return 2;
        }
    }
    source = fs::absolute(source);
    work = fs::absolute(work);
    const std::vector<Mutant> all = readList(source / list);
    for (const std::string &name : only) {
        bool known = false;
        for (const Mutant &m : all)
            known = known || m.name == name;
        if (!known) {
            std::cerr << "mutate: no mutant named " << name << "\n";
            return 2;
        }
    }

    // Stale or ambiguous snippets are found for the whole list, whatever runs.
    std::map<std::string, std::string> stale;
    for (const Mutant &m : all) {
        const fs::path file = source / m.file;
        if (!fs::exists(file)) {
            stale[m.name] = "stale: no file " + m.file;
            continue;
        }
        const size_t count = find(readFile(file), m.from).size();
        if (count == 0)
            stale[m.name] = "stale: its text is not in " + m.file;
        else if (count > 1)
            stale[m.name] = "stale: its text occurs " + std::to_string(count) + " times in " + m.file;
    }

    if (checkOnly) {
        for (const auto &[name, why] : stale)
            std::printf("%-40s %s\n", name.c_str(), why.c_str());
        std::printf("%zu mutants, %zu stale\n", all.size(), stale.size());
        return stale.empty() ? 0 : 1;
    }

    std::vector<const Mutant *> chosen; // in the order --only names them, else the list's
    for (const std::string &name : only)
        for (const Mutant &m : all)
            if (m.name == name)
                chosen.push_back(&m);
    for (size_t i = 0; only.empty() && i < all.size(); ++i)
        if (int(i % size_t(shards)) == shard)
            chosen.push_back(&all[i]);

    const auto began = std::chrono::steady_clock::now();
    const fs::path copy = work / "source", build = work / "build", logs = work / "logs";
    fs::remove_all(logs);
    syncTree(source, copy);
    fs::create_directories(logs);

    // The preset's build, in the scratch copy; the arguments name what the copy lacks (.deps).
    std::string configure = "cmake --preset mutate -S " + quote(copy.string()) + " -B " + quote(build.string());
    for (const std::string &a : cmakeArgs)
        configure += " " + quote(a);
    const std::string buildCommand = "cmake --build " + quote(build.string()) + " -j " + std::to_string(jobs);
    // A killed mutant is a failing test, which keeps its scratch folder for a
    // look: under the work folder, emptied before each run, not in /tmp.
    const fs::path scratch = work / "tmp";
    const std::string ctest = "rm -rf " + quote(scratch.string()) + " && mkdir -p " + quote(scratch.string()) +
                              " && export TMPDIR=" + quote(scratch.string()) + " && cd " + quote(build.string()) +
                              " && ctest --output-on-failure --stop-on-failure --timeout 300 -j " +
                              std::to_string(jobs);
    const std::string unit = "-L unit", endToEnd = "-L e2e -LE slow";

    // The unmutated copy, whole: it must build and pass, or no verdict means anything.
    std::cout << "mutate: building the unmutated copy in " << build.string() << "\n" << std::flush;
    if (run(configure + " && " + buildCommand, logs / "baseline-build.log") != 0) {
        std::cerr << "mutate: the unmutated source does not build; see " << (logs / "baseline-build.log").string()
                  << "\n";
        return 1;
    }
    const std::set<std::string> unitTargets = targetsOf(build, unit, logs / "unit-tests.log");
    if (unitTargets.empty()) {
        std::cerr << "mutate: no test is labelled unit\n";
        return 1;
    }
    bool needEndToEnd = false;
    std::string named; // every chosen mutant's own selection, for the baseline
    for (const Mutant *m : chosen) {
        if (stale.count(m->name))
            continue;
        if (!m->tests.empty())
            named += (named.empty() ? "" : "|") + m->tests;
        else
            needEndToEnd = needEndToEnd || needsEndToEnd(*m);
    }
    const auto baselineStart = std::chrono::steady_clock::now();
    if (run(ctest + " " + unit, logs / "baseline-unit.log") != 0 ||
        (needEndToEnd && run(ctest + " " + endToEnd, logs / "baseline-e2e.log") != 0) ||
        (!named.empty() && run(ctest + " --no-tests=error -R " + quote(named), logs / "baseline-named.log") != 0)) {
        std::cerr << "mutate: the unmutated source fails its tests; see " << logs.string() << "\n";
        return 1;
    }
    const double baselineSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - baselineStart).count();
    std::string targets;
    for (const std::string &t : unitTargets)
        targets += " " + t;
    std::cout << "mutate: the unmutated copy passes (" << int(baselineSeconds) << " s); " << chosen.size() << " of "
              << all.size() << " mutants to run\n"
              << std::flush;

    std::vector<Outcome> outcomes;
    for (const Mutant *m : chosen) {
        Outcome o;
        const auto start = std::chrono::steady_clock::now();
        if (stale.count(m->name)) {
            o.verdict = "STALE";
            o.by = stale[m->name];
        } else {
            const fs::path file = copy / m->file;
            const std::string pristine = readFile(file);
            const auto at = find(pristine, m->from)[0];
            writeFile(file, pristine.substr(0, at.first) + m->to + pristine.substr(at.second));
            const bool own = !m->tests.empty(), e2e = !own && needsEndToEnd(*m);
            const fs::path log = logs / (m->name + ".log");
            std::string rebuild = e2e || own ? buildCommand : buildCommand + " --target" + targets;
            std::string tests = ctest;
            if (editsSdl(*m)) {
                // The copy's SDL3 from the mutated patch, from the source's tarball
                // (the copy has no .deps of its own to fetch into).
                const fs::path src = copy / ".deps" / "src";
                fs::create_directories(src);
                for (const auto &f : fs::directory_iterator(source / ".deps" / "src"))
                    if (f.path().filename().string().rfind("libsdl3_", 0) == 0 &&
                        f.path().filename().string().find(".orig.tar.") != std::string::npos &&
                        !fs::exists(src / f.path().filename()))
                        fs::create_symlink(f.path(), src / f.path().filename());
                rebuild = "JOBS=" + std::to_string(jobs) + " bash " + quote((copy / "cmake/sdl3/build.sh").string()) +
                          " native && " + rebuild;
                tests = "export LD_LIBRARY_PATH=" + quote((copy / ".deps/sdl3/lib").string()) + " && " + ctest;
            }
            if (run(rebuild, log) != 0) {
                o.verdict = "DOES NOT BUILD";
                o.by = "see " + log.string();
            } else {
                bool killed;
                if (own) {
                    killed = run(tests + " --no-tests=error -R " + quote(m->tests), log) != 0;
                } else {
                    const bool unitFailed = run(tests + " " + unit, log) != 0;
                    killed = unitFailed || (e2e && run(tests + " " + endToEnd, log) != 0);
                }
                if (killed)
                    o.by = firstFailure(log);
                if (m->equivalent.empty()) {
                    o.verdict = killed ? "killed" : "SURVIVED";
                    o.passed = killed;
                } else {
                    o.verdict = killed ? "EQUIVALENT, YET KILLED" : "equivalent";
                    o.passed = !killed;
                }
            }
            writeFile(file, pristine); // newer than the mutant's build: the next build redoes it
        }
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-40s %-22s %5.0f s  %s\n", m->name.c_str(), o.verdict.c_str(), o.seconds, o.by.c_str());
        std::fflush(stdout);
        outcomes.push_back(o);
    }
    // Leave the copy's build as the source is, for the next run.
    run(buildCommand + " --target" + targets, logs / "restore-build.log");

    int passed = 0, failed = 0, killed = 0, survived = 0, equivalent = 0, broken = 0;
    std::printf("\n%-40s %-22s %s\n", "mutant", "result", "killed by");
    for (size_t i = 0; i < chosen.size(); ++i) {
        const Outcome &o = outcomes[i];
        std::printf("%-40s %-22s %s\n", chosen[i]->name.c_str(), o.verdict.c_str(), o.by.c_str());
        (o.passed ? passed : failed)++;
        killed += o.verdict == "killed";
        survived += o.verdict == "SURVIVED";
        equivalent += o.verdict == "equivalent";
        broken += o.verdict == "STALE" || o.verdict == "DOES NOT BUILD" || o.verdict == "EQUIVALENT, YET KILLED";
    }
    // Stale mutants outside this run's share still fail it: the list must match the source.
    for (const Mutant &m : all) {
        bool ran = false;
        for (const Mutant *c : chosen)
            ran = ran || c == &m;
        if (!ran && stale.count(m.name)) {
            std::printf("%-40s %-22s %s\n", m.name.c_str(), "STALE", stale[m.name].c_str());
            ++failed;
            ++broken;
        }
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("\n%d killed, %d survived, %d equivalent, %d stale, unbuildable or wrongly marked; %.0f s in all\n",
                killed, survived, equivalent, broken, total);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
