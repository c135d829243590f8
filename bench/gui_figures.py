#!/usr/bin/env python3
"""The GUI figures for scripts/bench --gui, each beside its reference in one run.

    gui_figures.py skin    BUILD ROUNDS   the skin's drawing (Google Benchmark, offscreen)
    gui_figures.py startup BUILD ROUNDS   process start to the first frame (needs an X server)
    gui_figures.py memory  BUILD ROUNDS   PSS of the program and its children (needs an X server)
"""
import json, os, shutil, signal, statistics, subprocess, sys, tempfile, time

mode, build, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
reader = f"{build}/app/novel-reader"
cli = f"{build}/cli/novel-cli"
minimal = f"{build}/bench/novel_minimal_window"
web_minimal = f"{build}/bench/novel_minimal_web_window"
watcher = f"{build}/bench/novel_first_frame"
MiB = 1024 * 1024


def median(values):
    return statistics.median(values) if values else float("nan")


def skin():
    times = {}
    for r in range(rounds):
        out = f"{build}/bench-gui-{r + 1}.json"
        subprocess.run([f"{build}/bench/novel_bench_gui", "--benchmark_format=json", f"--benchmark_out={out}",
                        "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL)
        for b in json.load(open(out))["benchmarks"]:
            if b.get("error_occurred"):
                print(f"  {b['name']}: {b.get('error_message')}")
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            times.setdefault(b["name"], []).append(b["real_time"] * scale)
    copy = median(times.get("CopyComposedLayer", []))
    print("\nThe skin at 714 x 527 (wall time, offscreen; multiples of copying the composed layer once)")
    print(f"  {'copy of the composed layer (reference)':<44} {copy:9.4f} ms")
    for name, label in (("RecomposeOneTab", "Recompose of one tab"), ("RebuildLayers", "RebuildLayers"),
                        ("MouseMovesAcrossTabs/0", "1,000 mouse moves across the tabs"),
                        ("MouseMovesAcrossTabs/1", "  the same sweep over no control")):
        value = median(times.get(name, []))
        print(f"  {label:<44} {value:9.4f} ms  {value / copy:8.1f}x")


def fresh_folder():
    return tempfile.mkdtemp(prefix="novel-bench-")


def first_frame(command):
    out = subprocess.run([watcher, "--quiet", "1500", "--timeout", "60000", "--"] + command,
                         capture_output=True, text=True)
    words = out.stdout.split()
    if len(words) < 6:
        return None
    return {"mapped": float(words[1]), "first": float(words[3]), "settled": float(words[5])}


def timed_run(command, env=None):
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, timeout=120)
    return (time.monotonic() - start) * 1000


def startup():
    runs = {"minimal": [], "reader": [], "quiet": []}
    whole = {"minimal": [], "reader": []}
    for _ in range(rounds):
        # Alternating, so both see the same load.
        runs["minimal"].append(first_frame([minimal, "--stay"]))
        folder = fresh_folder()
        runs["reader"].append(first_frame([reader, "--folder", folder]))
        shutil.rmtree(folder, ignore_errors=True)
        # With a refused notice server nothing is loaded into the ad panes.
        folder = fresh_folder()
        runs["quiet"].append(first_frame([reader, "--folder", folder, "--notice-server", "127.0.0.1:9"]))
        shutil.rmtree(folder, ignore_errors=True)
        whole["minimal"].append(timed_run([minimal]))
        folder = fresh_folder()
        whole["reader"].append(timed_run([reader, "--folder", folder, "--screenshot", f"{folder}/home.png"],
                                         env={**os.environ, "NOVEL_SCRIPT": "home"}))
        shutil.rmtree(folder, ignore_errors=True)
    print("\nStart-up under Xvfb (wall ms from just before the process starts; medians of", rounds, "rounds)")
    for key, label in (("mapped", "window viewable"), ("first", "first painted frame"),
                       ("settled", "last change before 1.5 s without change")):
        m = median([r[key] for r in runs["minimal"] if r])
        n = median([r[key] for r in runs["reader"] if r])
        verdict = ("  target met" if n <= 2 * m else "  target 2x missed") if key == "first" else ""
        q = median([r[key] for r in runs["quiet"] if r])
        print(f"  {label:<42} reader {n:8.1f}  minimal {m:8.1f}  {n / m:6.2f}x{verdict}")
        print(f"  {'  the same, no notice (no pane loaded)':<42} reader {q:8.1f}  minimal {m:8.1f}  {q / m:6.2f}x")
    m, n = median(whole["minimal"]), median(whole["reader"])
    print(f"  {'whole run: minimal shows, grabs, exits /':<42}")
    print(f"  {'  reader --screenshot (1.2 s settling)':<42} reader {n:8.1f}  minimal {m:8.1f}  {n / m:6.2f}x")


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss(pid):
    """PSS of `pid` and every process below it, in bytes, and the process count."""
    total, count = 0, 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
                        count += 1
                        break
        except OSError:
            pass
    return total, count


def settle_pss(command, seconds, env=None, cwd=None):
    """Starts `command`, waits `seconds`, then reads PSS until it stops growing; ends the process tree."""
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, cwd=cwd,
                            start_new_session=True)
    time.sleep(seconds)
    value, count = pss(proc.pid)
    for _ in range(10):
        time.sleep(1)
        again, count = pss(proc.pid)
        if abs(again - value) < 2 * MiB:
            value = max(value, again)
            break
        value = again
    os.killpg(proc.pid, signal.SIGTERM)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    return value, count


def peak_pss_of_run(command, env):
    """Runs `command` to its end, reading PSS every 200 ms; the highest reading. The scripted
    flow ends with the book open and waits 1.2 s settled before it exits, so the peak is the
    book open (the last reading may already fall in the exit)."""
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                            start_new_session=True)
    peak = (0, 0)
    while proc.poll() is None:
        reading = pss(proc.pid)
        if reading[0] > peak[0]:
            peak = reading
        time.sleep(0.2)
    return peak


def chromium_command(folder, pages):
    browser = shutil.which("chromium")
    if browser is None:
        return None
    return [browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
            f"--user-data-dir={folder}/chromium", "--window-size=714,527", "--remote-debugging-port=0"] + pages


def memory():
    env = {**os.environ}
    rows = []
    for _ in range(rounds):
        row = {}
        row["minimal"] = settle_pss([minimal, "--stay"], 3)
        row["web profile"] = settle_pss([web_minimal, "--stay", "--profile"], 5)
        site = subprocess.Popen([cli, "demo-site", "--chapters", "10000"], stdout=subprocess.PIPE, text=True,
                                start_new_session=True)
        base = site.stdout.readline().strip()
        ad_pages = [f"{base}/ads/{name}.html" for name in ("a1", "a2", "a3", "text")]
        # The least a browser program needs for the same four ad pages.
        row["web ads"] = settle_pss([web_minimal, "--stay", "--pages"] + ad_pages, 12)
        # The home page with no notice (a refused notice server): no browser pane is needed.
        folder = fresh_folder()
        row["home"] = settle_pss([reader, "--folder", folder, "--notice-server", "127.0.0.1:9"], 8)
        shutil.rmtree(folder, ignore_errors=True)
        # The home page with the demo notice: three picture ads and the text ad loaded.
        folder = fresh_folder()
        row["ads"] = settle_pss([reader, "--folder", folder], 12)
        shutil.rmtree(folder, ignore_errors=True)
        # A 10,000-chapter book open in the reader window.
        folder = fresh_folder()
        row["book"] = peak_pss_of_run([reader, "--folder", folder, "--site", base, "--notice-server", "127.0.0.1:9",
                                       "--screenshot", f"{folder}/contents.png"], {**env, "NOVEL_SCRIPT": "contents"})
        contents = None
        for root, _, files in os.walk(folder):
            if "zebko.html" in files:
                contents = os.path.join(root, "zebko.html")
        if contents:
            row["contents links"] = open(contents, "rb").read().count(b"<a ")
        # The same pages in headless Chromium: nothing; the four ad pages in one page of iframes; the contents page.
        ads_page = f"{folder}/ads.html"
        with open(ads_page, "w") as f:
            f.write("<!doctype html><body style='margin:0'>" + "".join(
                f"<iframe src='{page}' width=170 height=110></iframe>" for page in ad_pages) + "</body>")
        for key, pages in (("chromium home", ["about:blank"]), ("chromium ads", [f"file://{ads_page}"]),
                           ("chromium book", [f"file://{contents}"] if contents else None)):
            command = chromium_command(folder, pages) if pages else None
            row[key] = settle_pss(command, 8) if command else (float("nan"), 0)
        os.killpg(site.pid, signal.SIGTERM)
        site.wait()
        shutil.rmtree(folder, ignore_errors=True)
        rows.append(row)

    def m(key):
        return median([r[key][0] for r in rows]) / MiB

    def n(key):
        return max(r[key][1] for r in rows)

    links = [r.get("contents links", 0) for r in rows]
    print(f"\n(contents page written by the reader: {min(links)} to {max(links)} links)")
    print("Memory: PSS summed over the program's processes (MiB; medians of", rounds, "rounds)")
    print(f"  {'minimal Qt window':<40} {m('minimal'):8.1f}  ({n('minimal')} process)")
    print(f"  {'minimal + browser profile made':<40} {m('web profile'):8.1f}  ({n('web profile')} processes)")
    print(f"  {'minimal + the four ad pages in views':<40} {m('web ads'):8.1f}  ({n('web ads')} processes)")
    for key, chromium, label in (("home", "chromium home", "home page, no notice"),
                                 ("ads", "chromium ads", "home page, four ad panes loaded"),
                                 ("book", "chromium book", "10,000-chapter book in the reader")):
        verdict = ""
        if key == "ads":
            verdict = "  target met" if m(key) <= 210 else "  target 210 MiB missed"
            verdict += f"; {m(key) / m('web ads'):.2f}x the browser program with the same pages"
        print(f"  {label:<40} {m(key):8.1f}  ({n(key)} processes)  {m(key) / m('minimal'):5.2f}x minimal  "
              f"{m(key) / m(chromium):5.2f}x headless Chromium ({m(chromium):.1f}, {n(chromium)} processes){verdict}")


{"skin": skin, "startup": startup, "memory": memory}[mode]()
