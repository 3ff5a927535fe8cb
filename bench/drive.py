#!/usr/bin/env python3
"""Runs every benchmark of the project and prints one table of figures against references
measured in the same run. Started by bench/run under a virtual X server, with the release build
in the folder given by --build."""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1024 * 1024


def log(text):
    print(text, file=sys.stderr, flush=True)


def monotonic_file(path):
    with open(path) as f:
        return int(f.read().strip())


def spawn(argv, env=None, stderr=None, quiet=False):
    """Starts argv, its standard error into the file stderr when given, its standard output
    nowhere when quiet; returns the pid and the steady clock just before the start."""
    actions = [(os.POSIX_SPAWN_DUP2, stderr.fileno(), 2)] if stderr else []
    if quiet:
        actions.append((os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0))
    start = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, env if env is not None else os.environ,
                         file_actions=actions)
    return pid, start


def wait(pid):
    """Waits for pid: exit status and peak resident memory in KiB."""
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def output(argv):
    return subprocess.run(argv, capture_output=True, text=True).stdout


# --- packages ---------------------------------------------------------------------------------


def engine_path(path):
    return path.replace("/", "\\")


class Package:
    """A package folder: the installer beside its Setup.ini, English texts, a licence, a payload
    below Payload and a stand-in set-up program that notes when it starts. programs: the
    installer and the stand-in to put into it (by default the Linux build's), and how engine
    paths spell the package's folders."""

    def __init__(self, root, build, hide_licence, programs=None, engine_form=None):
        self.root = root
        self.tmp = os.path.join(root, "tmp")
        self.payload = os.path.join(root, "Payload")
        self.stamp = os.path.join(self.tmp, "setup-started")
        self.hide_licence = hide_licence
        self.engine_form = engine_form or engine_path
        self.runs = 0
        self.payload_listing = None
        os.makedirs(self.tmp)
        os.makedirs(self.payload)
        if programs is None:
            programs = {"setup": os.path.join(build, "app", "setup"),
                        "stamp": os.path.join(build, "bench", "SetupStartStamp")}
        for name, path in programs.items():
            shutil.copy2(path, os.path.join(root, name))
        self.write("Install/Config/NLS/en.nls",
                   "[Global]\nDefaultFont=DejaVu Sans\nOverwriteFileTitle=Replace file\n"
                   "OverwriteFile=It exists. Replace it?\nYes=Yes\nYesToAll=Yes to All\nNo=No\n"
                   "NoToAll=No to All\nCancel=Cancel\nDirBrowse=Choose\n")
        self.write("licence.txt", "The terms.\n" * 40)
        self.next_target()

    def next_target(self):
        """A destination of its own for the next run. Nothing is deleted between runs: ext4
        makes every new file pay for inodes freed in the last minute or so, which would weigh
        on whichever side ran after a deletion."""
        self.runs += 1
        self.target = os.path.join(self.root, "Target-%d" % self.runs)
        entries = [
            "Language=en", "Copydir=Payload", "App_Title=Licence page", "App_Head=Please read",
            "App_Foot=Accept?", "App_File=.\\licence.txt", "App_Button1=Accept",
            "App_Button2=Decline", "Nav_Title=Folder page", "Nav_Head=Where to?",
            "Nav_Foot=Copying %s", "Nav_DefaultDir=" + self.engine_form(self.target),
            "Nav_Button1=Browse", "Nav_Button2=Install", "Nav_Button3=Cancel",
            "InstallPath=%ExtrPath%\\stamp", "InstallPath64=%ExtrPath%\\stamp"
        ]
        if self.hide_licence:
            entries.append("HideEULA=true")
        self.write("Setup.ini", "[Setup]\n" + "\n".join(entries) + "\n")
        return self.target

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def environment(self, extra):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("LC_") and k not in ("LANG", "TMPDIR")}
        env.update({"TMPDIR": self.tmp, "LANG": "en_US.UTF-8"})
        env.update(extra)
        return env

    def check(self, target):
        """Stops the run when a copy is not the payload's file for file and size for size."""
        def listing(top):
            return sorted((os.path.relpath(os.path.join(d, n), top),
                           os.path.getsize(os.path.join(d, n)))
                          for d, _, names in os.walk(top) for n in names)
        if not self.payload_listing:
            self.payload_listing = listing(self.payload)
        if self.payload_listing and listing(target) != self.payload_listing:
            raise SystemExit("%s is not a whole copy of the payload" % target)

    def reset(self):
        for name in os.listdir(self.tmp):
            os.remove(os.path.join(self.tmp, name))


def fill_small_files(folder, count, folders, seed=20261210, largest=8192):
    rng = random.Random(seed)
    block = os.urandom(largest)
    for index in range(count):
        sub = os.path.join(folder, "folder%03d" % (index % folders))
        os.makedirs(sub, exist_ok=True)
        size = rng.randint(min(1024, largest), largest)
        with open(os.path.join(sub, "file%05d.dat" % index), "wb") as f:
            f.write(block[:size])


def fill_big_file(path, size):
    chunk = os.urandom(4 * MIB)
    with open(path, "wb") as f:
        for _ in range(size // len(chunk)):
            f.write(chunk)


def warm(folder):
    """Reads a tree once, so that every copy starts from the page cache."""
    for top, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(top, name), "rb") as f:
                while f.read(4 * MIB):
                    pass


# --- the installer on the display -------------------------------------------------------------


def find_window(pid, title, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ids = output(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                      "^%s$" % title]).split()
        if ids:
            return ids[0]
        time.sleep(0.02)
    return None


def first_paint(argv, env):
    """Start-up of one program: from just before its start to the end of its first paint."""
    probe = tempfile.mktemp(prefix="kendry-first-paint-")
    env = dict(env, KENDRY_FIRST_PAINT_PROBE=probe)
    pid, start = spawn(argv, env)
    status, _ = wait(pid)
    try:
        painted = monotonic_file(probe)
    except (OSError, ValueError):
        raise SystemExit("%s did not note its first paint (status %d)" % (argv[0], status))
    os.remove(probe)
    return (painted - start) / 1e6


def finish_on_folder_page(pid, timeout=30):
    """Presses the finish key on the folder page of the run pid, once the page has settled and
    taken the focus: the steady clock when the page was found, just before the key and once the
    run had ended, and the run's exit status and peak resident memory in KiB."""
    window = find_window(pid, "Folder page", timeout)
    shown = time.monotonic_ns()
    if not window:
        os.kill(pid, 9)
        wait(pid)
        raise SystemExit("the folder page did not open")
    time.sleep(0.3)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    pressed = time.monotonic_ns()
    subprocess.run(["xdotool", "key", "Return"], check=True)
    status, maxrss = wait(pid)
    return shown, pressed, time.monotonic_ns(), status, maxrss


def install(package):
    """One run of the installer driven to finish on the folder page: milliseconds from the finish
    key to the set-up program's start, and the installer's peak resident memory in KiB."""
    package.next_target()
    package.reset()
    os.sync()
    pid, _ = spawn([os.path.join(package.root, "setup")],
                   package.environment({"KENDRY_SETUP_STARTED_STAMP": package.stamp}))
    _, start, _, status, maxrss = finish_on_folder_page(pid)
    try:
        started = monotonic_file(package.stamp)
    except (OSError, ValueError):
        raise SystemExit("the set-up program was not started (installer status %d)" % status)
    return (started - start) / 1e6, maxrss


def cp(source, target):
    os.sync()
    pid, start = spawn(["/bin/cp", "-r", source, target])
    status, _ = wait(pid)
    end = time.monotonic_ns()
    if status != 0:
        raise SystemExit("cp failed")
    return (end - start) / 1e6


# --- the table --------------------------------------------------------------------------------

ROWS = []


def row(name, figure, reference, unit, value, ref_value, aim=None, aim_text=None):
    """aim: the highest ratio that meets it; aim_text for a figure that is not a ratio."""
    ROWS.append(dict(name=name, figure=figure, reference=reference, unit=unit, value=value,
                     ref_value=ref_value, aim=aim, aim_text=aim_text))


def print_table(note):
    head = ["benchmark", "figure", "reference", "ratio", "aim", "met"]
    lines = []
    for r in ROWS:
        fig = "%s %.1f %s" % (r["figure"], r["value"], r["unit"])
        ref = "%s %.1f %s" % (r["reference"], r["ref_value"], r["unit"]) if r["reference"] else "-"
        if r["aim_text"]:
            ratio = "-"
            aim = r["aim_text"]
            met = r["met"]
        else:
            ratio = "%.2fx" % (r["value"] / r["ref_value"]) if r["ref_value"] else "-"
            aim = "<= %.2fx" % r["aim"] if r["aim"] else "-"
            met = "-" if not r["aim"] else (
                "met" if r["value"] / r["ref_value"] <= r["aim"] else "not met")
        lines.append([r["name"], fig, ref, ratio, aim, met])
    widths = [max(len(x[i]) for x in lines + [head]) for i in range(len(head))]
    fmt = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(fmt(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for line in lines:
        print(fmt(line))
    print()
    print(note)


# --- the benchmarks ---------------------------------------------------------------------------


def bench_startup(args, work):
    package = Package(os.path.join(work, "startup"), args.build, hide_licence=False)
    setup = [os.path.join(package.root, "setup")]
    floor = [os.path.join(args.build, "bench", "FirstPaintFloor")]
    env = package.environment({})
    # One of each first, to load the libraries into the page cache; then in turn, so that both
    # see the same load.
    first_paint(floor, env)
    first_paint(setup, env)
    floors, setups = [], []
    for _ in range(args.startup_runs):
        floors.append(first_paint(floor, env))
        setups.append(first_paint(setup, env))
    row("start-up", "setup to first page painted", "wx floor", "ms", statistics.median(setups),
        statistics.median(floors), aim=1.15)
    log("start-up: setup %s, floor %s" % (sorted(round(x, 1) for x in setups),
                                          sorted(round(x, 1) for x in floors)))


def copy_runs(package, runs, with_cp=True, keep=True):
    """runs of the installer and, in turn with them so that both meet the same machine, of cp:
    the installer's times, its peak memory figures and cp's times. Without keep each copy is
    removed after it was measured (for few big files, where no inode pile builds up)."""
    times, peaks, refs = [], [], []
    for _ in range(runs):
        elapsed, maxrss = install(package)
        times.append(elapsed)
        peaks.append(maxrss)
        package.check(package.target)
        if not keep:
            shutil.rmtree(package.target, ignore_errors=True)
        if with_cp:
            refs.append(cp(package.payload, package.next_target()))
            package.check(package.target)
            if not keep:
                shutil.rmtree(package.target, ignore_errors=True)
    return times, peaks, refs


def bench_copy_small(args, work):
    package = Package(os.path.join(work, "small"), args.build, hide_licence=True)
    fill_small_files(package.payload, args.small_files, 100)
    warm(package.payload)
    install(package)
    times, _, refs = copy_runs(package, args.copy_runs)
    row("copy, %d small files" % args.small_files, "finish key to set-up start", "cp -r", "ms",
        statistics.median(times), statistics.median(refs), aim=1.5)
    log("copy small: setup %s, cp %s" % (sorted(round(x) for x in times),
                                         sorted(round(x) for x in refs)))
    shutil.rmtree(package.root)


def file_system(folder):
    return output(["df", "--output=fstype", folder]).split()[-1]


def bench_copy_tmpfs(args, work):
    """The small-file copy with the package and every copy in memory: no disk cost hides what
    the installer does for each file."""
    if file_system(args.tmpfs) != "tmpfs":
        raise SystemExit("%s is not on tmpfs; choose a folder that is with --tmpfs" % args.tmpfs)
    memory = tempfile.mkdtemp(prefix="kendry-bench-", dir=args.tmpfs)
    try:
        package = Package(os.path.join(memory, "tmpfs"), args.build, hide_licence=True)
        fill_small_files(package.payload, args.small_files, 100)
        install(package)
        shutil.rmtree(package.target)
        # tmpfs frees at once what is deleted, so no copy needs to be kept.
        times, _, refs = copy_runs(package, args.copy_runs, keep=False)
        row("copy, %d files on tmpfs" % args.small_files, "finish key to set-up start", "cp -r",
            "ms", statistics.median(times), statistics.median(refs), aim=1.5)
        log("copy tmpfs: setup %s, cp %s" % (sorted(round(x) for x in times),
                                             sorted(round(x) for x in refs)))
    finally:
        shutil.rmtree(memory, ignore_errors=True)


def bench_copy_flat(args, work):
    """One folder of ever more files: the installer's cost per file, after its fixed cost (a
    run with an empty payload) is taken off, must not grow with the folder."""
    empty = Package(os.path.join(work, "flat-empty"), args.build, hide_licence=True)
    install(empty)
    empty_times, _, _ = copy_runs(empty, args.copy_runs, with_cp=False, keep=False)
    fixed = statistics.median(empty_times)
    shutil.rmtree(empty.root)
    per_file = {}
    for count in args.flat_files:
        package = Package(os.path.join(work, "flat-%d" % count), args.build, hide_licence=True)
        fill_small_files(package.payload, count, 1, largest=2048)
        warm(package.payload)
        install(package)
        times, _, refs = copy_runs(package, args.copy_runs)
        largest = count == max(args.flat_files)
        row("copy, one folder of %d files" % count, "finish key to set-up start", "cp -r", "ms",
            statistics.median(times), statistics.median(refs), aim=2.0 if largest else None)
        per_file[count] = (statistics.median(times) - fixed) / count * 1000
        log("copy flat %d: setup %s, cp %s, fixed %.1f ms" % (
            count, sorted(round(x) for x in times), sorted(round(x) for x in refs), fixed))
        shutil.rmtree(package.root)
    fewest, most = min(per_file), max(per_file)
    row("copy, one folder, cost per file", "%d files" % most, "%d files" % fewest, "us",
        per_file[most], per_file[fewest], aim=1.3)


def bench_copy_big(args, work):
    empty = Package(os.path.join(work, "empty"), args.build, hide_licence=True)
    _, empty_peaks, _ = copy_runs(empty, args.copy_runs, with_cp=False, keep=False)
    package = Package(os.path.join(work, "big"), args.build, hide_licence=True)
    fill_big_file(os.path.join(package.payload, "big.bin"), args.big_mib * MIB)
    warm(package.payload)
    install(package)
    shutil.rmtree(package.target)
    times, peaks, refs = copy_runs(package, args.copy_runs, keep=False)
    row("copy, one %d MiB file" % args.big_mib, "finish key to set-up start", "cp", "ms",
        statistics.median(times), statistics.median(refs), aim=1.05)
    grown = (statistics.median(peaks) - statistics.median(empty_peaks)) / 1024
    ROWS.append(dict(name="memory, %d MiB copy" % args.big_mib,
                     figure="peak RSS over the empty payload's", reference=None, unit="MiB",
                     value=grown, ref_value=0, aim=None, aim_text="< 16 MiB",
                     met="met" if grown < 16 else "not met"))
    log("copy big: setup %s, cp %s; peak RSS KiB %s, empty %s" % (
        sorted(round(x) for x in times), sorted(round(x) for x in refs), peaks, empty_peaks))
    shutil.rmtree(package.root)
    shutil.rmtree(empty.root)


def google_benchmark(args, work, name, extra):
    out = os.path.join(work, name + ".json")
    argv = [os.path.join(args.build, "bench", name), "--benchmark_format=console",
            "--benchmark_out_format=json", "--benchmark_out=" + out] + extra
    env = dict(os.environ, KENDRY_BENCH_DIR=work)
    subprocess.run(argv, check=True, env=env, stdout=sys.stderr)
    with open(out) as f:
        results = json.load(f)["benchmarks"]
    return {b["name"].split("/")[0]: b for b in results if b.get("run_type") == "iteration"}


def ms(result):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["real_time"] * scale


def bench_ini(args, work):
    r = google_benchmark(args, work, "IniReadBench", [])
    # The reading is held to twice the bare parser, which keeps nothing.
    for ref, label, aim in (("BM_InihReader", "INIReader", None),
                            ("BM_InihParse", "ini_parse (counts only)", 2.0)):
        row("INI read, 5 MB", "IniFile::Read", label, "ms", ms(r["BM_IniFileRead"]), ms(r[ref]),
            aim=aim)


def bench_file_copy(args, work):
    r = google_benchmark(args, work, "CopyBench", [])
    row("file copy, 1 GiB file", "FileOp::Copy", "cp", "ms", ms(r["BM_BigFile_FileOpCopy"]),
        ms(r["BM_BigFile_cp"]), aim=1.1)
    row("file copy, 2000-file tree", "FileOp::Copy", "cp -r", "ms", ms(r["BM_Tree_FileOpCopy"]),
        ms(r["BM_Tree_cp"]), aim=1.1)


def bench_decompress(args, work):
    extra = [] if args.msexpand else ["--benchmark_filter=-SzddMsexpand"]
    r = google_benchmark(args, work, "DecompressBench", extra)
    szdd_ref = "SzddMsexpand" if args.msexpand else "SzddSetupApi"
    for name in ("SzddSetupApi", "SzddLzCopy", "SzddUncompressFile"):
        if name != szdd_ref:
            row("expand SZDD, 100 MB", name, szdd_ref, "ms", ms(r[name]), ms(r[szdd_ref]))
    for name in ("MszipSetupApi", "MszipUncompressFile"):
        row("expand MSZIP, 100 MB", name, "MszipCabextract", "ms", ms(r[name]),
            ms(r["MszipCabextract"]))


# --- the Windows program and its peers under Wine ---------------------------------------------

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"

# A peer installer of the common kind: one section that copies the package's payload folder into
# the folder given with /D, silently.
NSIS_SCRIPT = r"""Unicode true
Target amd64-unicode
Name "Payload"
OutFile "{output}"
InstallDir "$TEMP\Payload"
RequestExecutionLevel user
SilentInstall silent
Section
  SetOutPath "$INSTDIR"
  CopyFiles /SILENT "$EXEDIR\Payload\*.*" "$INSTDIR"
SectionEnd
"""


def wine_path(path):
    """A Linux path as Windows programs under Wine reach it: the Linux tree is drive Z:."""
    return "Z:" + path.replace("/", "\\")


class Wine:
    """A Wine prefix of the benchmark's own, fresh for each run of the benchmark, with its server
    kept running from the first program to the last."""

    def __init__(self, folder):
        self.prefix = folder
        self.env = dict(os.environ, WINEPREFIX=folder, WINELOADER=WINE, WINESERVER=WINESERVER,
                        WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG="-all")
        for k in [k for k in self.env if k.startswith("LC_")]:
            del self.env[k]
        self.env["LANG"] = "en_US.UTF-8"
        prepare = dict(self.env, KENDRY_WINESERVER_LINGER="3600")
        # Prepared on the display the programs use: a desktop started without one makes no windows.
        subprocess.run([os.path.join(REPOSITORY, "tools", "wine", "run"), "--prefix", folder,
                        "--prepare"], env=prepare, check=True)
        # The virtual X server runs no window manager, and Wine waits two seconds for one to
        # withdraw each top-level window a program hides (setup.exe hides its page as it ends):
        # with nothing there to manage them, the prefix's windows are left unmanaged.
        subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                        "/d", "N", "/f"], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        user = output(["id", "-un"]).strip()
        self.log_file = os.path.join(folder, "drive_c", "users", user, "Temp", "RuZidiv.log")

    def run(self, argv, extra=None, stderr=None):
        """Starts a Windows program: its pid and the steady clock just before the start. What it
        prints (xcopy names the files it copied) would mix with the table."""
        return spawn([WINE] + argv, dict(self.env, **(extra or {})), stderr, quiet=True)

    def timed(self, argv):
        """Milliseconds from the start of a program to its end."""
        pid, start = self.run(argv)
        status, _ = wait(pid)
        if status != 0:
            raise SystemExit("%s failed under Wine (status %d)" % (argv[0], status))
        return (time.monotonic_ns() - start) / 1e6

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env)


def windows_programs(args, work):
    """setup.exe of the Windows build, a no-op set-up program made by the same cross compiler,
    and the NSIS installer of the payload folder."""
    stamp = os.path.join(work, "stamp.exe")
    subprocess.run(["x86_64-w64-mingw32-g++-posix", "-O2", "-static", "-o", stamp,
                    os.path.join(REPOSITORY, "bench", "SetupStartStamp.cpp")], check=True)
    script = os.path.join(work, "payload.nsi")
    with open(script, "w") as f:
        f.write(NSIS_SCRIPT.format(output="nsis-installer.exe"))
    subprocess.run(["makensis", "-V1", script], check=True, cwd=work, stdout=sys.stderr)
    return {"setup.exe": os.path.join(args.windows_build, "app", "setup.exe"),
            "stamp.exe": stamp, "nsis-installer.exe": os.path.join(work, "nsis-installer.exe")}


def install_windows(package, wine):
    """One whole run of setup.exe under Wine, driven as the Linux runs are: milliseconds from its
    start to its end, less the time the page is left to settle before the finish key."""
    package.next_target()
    package.reset()
    if os.path.exists(wine.log_file):
        os.remove(wine.log_file)
    pid, start = wine.run([os.path.join(package.root, "setup.exe")],
                          {"KENDRY_SETUP_STARTED_STAMP": wine_path(package.stamp)})
    shown, pressed, ended, status, _ = finish_on_folder_page(pid, timeout=120)
    if not os.path.exists(package.stamp):
        raise SystemExit("setup.exe did not start the set-up program (status %d)" % status)
    return (shown - start + ended - pressed) / 1e6


def nsis_install(package, wine):
    target = package.next_target()
    return wine.timed([os.path.join(package.root, "nsis-installer.exe"), "/S",
                       "/D=" + wine_path(target)])


def xcopy(package, wine):
    target = package.next_target()
    return wine.timed(["xcopy", "/E", "/I", "/Q", "/Y", wine_path(package.payload),
                       wine_path(target)])


WINDOWS_PROGRAMS = [("setup.exe", install_windows), ("NSIS installer", nsis_install),
                    ("xcopy /E", xcopy)]


def windows_rounds(package, wine, runs):
    """runs rounds of the three programs in turn, each into a fresh destination that is checked
    and removed once measured: the times of each."""
    times = {name: [] for name, _ in WINDOWS_PROGRAMS}
    for _ in range(runs):
        for name, run in WINDOWS_PROGRAMS:
            times[name].append(run(package, wine))
            package.check(package.target)
            shutil.rmtree(package.target, ignore_errors=True)
    return {name: statistics.median(values) for name, values in times.items()}, times


def bench_windows(args, work):
    """setup.exe's whole run under Wine against an NSIS installer and xcopy on the same payload,
    everything on tmpfs; runs on an empty payload give each program's start-up."""
    if not args.windows_build:
        raise SystemExit("the windows rows need a Windows build: bench/run --windows")
    if file_system(args.tmpfs) != "tmpfs":
        raise SystemExit("%s is not on tmpfs; choose a folder that is with --tmpfs" % args.tmpfs)
    memory = tempfile.mkdtemp(prefix="kendry-bench-", dir=args.tmpfs)
    wine = None
    try:
        programs = windows_programs(args, memory)
        wine = Wine(os.path.join(memory, "wine-prefix"))
        packages = {}
        for kind, count in (("empty", 0), ("payload", args.small_files)):
            package = Package(os.path.join(memory, kind), None, hide_licence=True,
                              programs=programs, engine_form=wine_path)
            fill_small_files(package.payload, count, 100, largest=3072)
            packages[kind] = package
        # One round first, so that every program and the payload are in the page cache.
        windows_rounds(packages["payload"], wine, 1)
        empty, empty_times = windows_rounds(packages["empty"], wine, args.windows_runs)
        whole, whole_times = windows_rounds(packages["payload"], wine, args.windows_runs)
        report_windows(args, whole, empty)
        for name, _ in WINDOWS_PROGRAMS:
            log("windows %s: payload %s, empty %s" % (
                name, sorted(round(x) for x in whole_times[name]),
                sorted(round(x) for x in empty_times[name])))
    finally:
        if wine:
            wine.close()
        shutil.rmtree(memory, ignore_errors=True)


def report_windows(args, whole, empty):
    files = "%d files" % args.small_files
    for peer, aim in (("NSIS installer", 0.8), ("xcopy /E", 2.0)):
        row("windows: copy, %s under Wine" % files, "setup.exe whole run", peer, "ms",
            whole["setup.exe"], whole[peer], aim=aim)
    for peer in ("NSIS installer", "xcopy /E"):
        row("windows: start-up, empty payload", "setup.exe whole run", peer, "ms",
            empty["setup.exe"], empty[peer])
    for peer in ("NSIS installer", "xcopy /E"):
        row("windows: copy less start-up", "setup.exe", peer, "ms",
            whole["setup.exe"] - empty["setup.exe"], whole[peer] - empty[peer])


BENCHES = {
    "startup": bench_startup,
    "copy-small": bench_copy_small,
    "copy-tmpfs": bench_copy_tmpfs,
    "copy-flat": bench_copy_flat,
    "copy-big": bench_copy_big,
    "ini": bench_ini,
    "file-copy": bench_file_copy,
    "decompress": bench_decompress,
    "windows": bench_windows,
}
# The windows rows run when bench/run is given --windows (or asked for by name).
DEFAULT_BENCHES = [name for name in BENCHES if name != "windows"]


def machine_note(folder):
    cores = os.cpu_count()
    with open("/proc/meminfo") as f:
        memory = int(f.readline().split()[1]) // 1024
    fs = file_system(folder)
    load = os.getloadavg()
    return ("Machine: %d cores, %d MiB memory, inputs and copies on %s (%s), load average "
            "%.2f %.2f %.2f at the end." % (cores, memory, fs, folder, *load))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--quick", action="store_true",
                        help="fewer repetitions (start-up 3, copies 1, a 256 MiB big file)")
    parser.add_argument("--only", default=None,
                        help="comma-separated benchmarks: " + ", ".join(BENCHES))
    parser.add_argument("--msexpand", action="store_true",
                        help="also expand with msexpand (minutes) as the SZDD reference")
    parser.add_argument("--tmpfs", default="/dev/shm",
                        help="a folder on tmpfs for copy-tmpfs (default /dev/shm)")
    parser.add_argument("--flat-files", default="1000,10000,100000",
                        help="the folder sizes of copy-flat (default 1000,10000,100000)")
    parser.add_argument("--windows-build", default=None,
                        help="the Windows build whose setup.exe the windows rows run")
    parser.add_argument("--windows-runs", type=int, default=None,
                        help="rounds of the windows rows (default 5, 1 with --quick)")
    args = parser.parse_args()
    if args.only is None:
        args.only = ",".join(DEFAULT_BENCHES + (["windows"] if args.windows_build else []))
    if args.windows_runs is None:
        args.windows_runs = 1 if args.quick else 5
    args.startup_runs = 3 if args.quick else 10
    args.copy_runs = 1 if args.quick else 5
    args.small_files = 10000
    args.big_mib = 256 if args.quick else 1024
    args.flat_files = sorted(int(n) for n in args.flat_files.split(","))
    chosen = [name.strip() for name in args.only.split(",") if name.strip()]
    unknown = [name for name in chosen if name not in BENCHES]
    if unknown:
        parser.error("unknown benchmark: " + ", ".join(unknown))
    work = tempfile.mkdtemp(prefix="kendry-bench-", dir=os.environ.get("KENDRY_BENCH_DIR"))
    try:
        for name in chosen:
            log("=== %s (%s)" % (name, time.strftime("%H:%M:%S")))
            BENCHES[name](args, work)
        note = machine_note(os.path.dirname(work))
        if "windows" in chosen:
            note += " The windows rows on %s (%s), Wine %s." % (
                file_system(args.tmpfs), args.tmpfs, output([WINE, "--version"]).strip())
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print_table(note)


if __name__ == "__main__":
    main()
