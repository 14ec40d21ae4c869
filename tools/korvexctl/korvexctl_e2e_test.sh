#!/bin/bash
# korvexctl against a korvex-sim virtual adapter, in a runtime folder of its
# own. Usage: korvexctl_e2e_test.sh KORVEX_SIM KORVEXCTL CASE [KORVEX_FILES KORVEX_FILES_SAMPLES]
#
# With KORVEX_E2E_WINE set to wine, the programs are the Windows build run
# under it: the adapters' folder is then the wine user's, shared by every
# case (ctest runs them one at a time), the simulator ends on SIGINT (its
# console's Ctrl-C) and the programs' lines end in CR LF.
set -u
sim=$1 ctl=$2 case=$3 files=${4:-} samples=${5:-}
run=${KORVEX_E2E_WINE:-}
export XDG_RUNTIME_DIR=$(mktemp -d)
if [ -n "$run" ]; then
  folder=$(winepath -u "$($run cmd /c echo %LOCALAPPDATA% | tr -d '\r')")/korvex
  stop_signal=INT
else
  folder=$XDG_RUNTIME_DIR/korvex
  stop_signal=TERM
fi
trap 'kill -s $stop_signal $simpid 2>/dev/null; wait 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
simpid=

fail() { echo "FAIL: $*"; echo "--- korvex-sim said:"; cat "$XDG_RUNTIME_DIR/sim.log"; exit 1; }

# The process id in the adapter name a simulator logged, which under wine
# is the Windows one.
adapter_id() {
  sed -n 's/^korvex-sim: adapter virtual:VID_0E3A&PID_B37.-\([0-9]*\) plugged in.*/\1/p' "$1" | head -1
}

# Starts the simulator and waits until it says its socket is there; $simid
# is the id its adapter's name carries.
start_sim() {
  $run "$sim" "$@" >"$XDG_RUNTIME_DIR/sim.log" 2>&1 &
  simpid=$!
  for _ in $(seq 200); do
    simid=$(adapter_id "$XDG_RUNTIME_DIR/sim.log")
    [ -n "$simid" ] && ls "$folder" 2>/dev/null | grep -q "VID_0E3A&PID_B37.-$simid\$" && return
    sleep 0.05
  done
  fail "korvex-sim did not come up"
}

stop_sim() {
  kill -s $stop_signal "$simpid"
  wait "$simpid"
  local rc=$?
  [ $rc -eq 0 ] || fail "korvex-sim ended with $rc"
}

# Runs korvexctl, keeping its output (without CRs) and status in $out and $rc.
ctl() { out=$($run "$ctl" "$@" 2>&1); rc=$?; out=${out//$'\r'/}; echo "$out"; }

# Waits until FILE holds TEXT (at most 10 s, or TICKS twentieths of a second).
wait_for() {
  for _ in $(seq "${3:-200}"); do
    grep -q -- "$2" "$1" 2>/dev/null && return
    sleep 0.05
  done
  fail "no '$2' in $1: $(cat "$1")"
}

# korvexctl in the background, its output in $XDG_RUNTIME_DIR/$1.out.
ctl_bg() {
  local name=$1
  shift
  $run "$ctl" "$@" >"$XDG_RUNTIME_DIR/$name.out" 2>&1 &
  bgpid=$!
}

case $case in
  info)
    start_sim --hardware 1.7.6 --boot 1.9.9 --mode 3 --serial 0102030405060708090A0B0C --product B371
    ctl list
    [[ $out == *"VID_0E3A&PID_B371  virtual  virtual:VID_0E3A&PID_B371-$simid  serial 01-02-03-04-05-06-07-08-09-0A-0B-0C"* ]] ||
      fail "list: $out"
    ctl info
    [ $rc -eq 0 ] || fail "info exit $rc"
    [[ $out == *"Verdict:      NeedsUpgrade"* ]] || fail "no NeedsUpgrade"
    [[ $out == *"Serial:       01-02-03-04-05-06-07-08-09-0A-0B-0C"* ]] || fail "serial"
    [[ $out == *"Boot loader:  1.9.9"* && $out == *"Hardware:     1.7.6"* ]] || fail "versions"
    stop_sim
    # Ending the simulator is the adapter's removal.
    ctl list
    [[ $out == "no Korvex adapter found" ]] || fail "socket left behind: $out"
    ctl info
    [ $rc -eq 1 ] || fail "info without adapter exit $rc"
    ;;
  choose)
    # Two adapters: --adapter takes either by the serial or the name that
    # list shows; without it the first is used.
    start_sim --serial 0A0A0A0A0A0A0A0A0A0A0A0A --boot 2.0.1 --product B370
    first=$simid
    $run "$sim" --serial 0B0B0B0B0B0B0B0B0B0B0B0B --boot 1.9.9 --product B371 >"$XDG_RUNTIME_DIR/second.log" 2>&1 &
    secondpid=$!
    wait_for "$XDG_RUNTIME_DIR/second.log" "plugged in"
    second=$(adapter_id "$XDG_RUNTIME_DIR/second.log")
    ctl list
    [[ $out == *"virtual:VID_0E3A&PID_B370-$first  serial 0A-0A-0A-0A-0A-0A-0A-0A-0A-0A-0A-0A"* &&
       $out == *"virtual:VID_0E3A&PID_B371-$second  serial 0B-0B-0B-0B-0B-0B-0B-0B-0B-0B-0B-0B"* ]] || fail "list: $out"
    ctl --adapter 0b0b0b0b0b0b0b0b0b0b0b0b info
    [ $rc -eq 0 ] || fail "info by serial exit $rc: $out"
    [[ $out == *"PID_B371-$second"* && $out == *"Boot loader:  1.9.9"* ]] || fail "info by serial: $out"
    ctl info --adapter "virtual:VID_0E3A&PID_B370-$first"
    [[ $out == *"PID_B370-$first"* && $out == *"Boot loader:  2.0.1"* ]] || fail "info by name: $out"
    ctl --adapter 0C-0C-0C-0C-0C-0C-0C-0C-0C-0C-0C-0C info
    [ $rc -eq 1 ] || fail "info of an absent serial exit $rc"
    [[ $out == *"no Korvex adapter has the name or serial 0C-0C"*"korvexctl list"* ]] || fail "absent serial: $out"
    ctl info --adapter
    [ $rc -eq 2 ] || fail "--adapter without a value exit $rc"
    kill -s $stop_signal "$secondpid"
    wait "$secondpid"
    stop_sim
    ;;
  verdicts)
    for row in "2.0.1 1.7.6 3 Unsupported" "2.0.0 1.0.0 1 ResumeUpgrade" "1.9.9 1.7.6 7 WrongWorkMode"; do
      set -- $row
      start_sim --boot "$1" --hardware "$2" --mode "$3"
      ctl info
      [[ $out == *"Verdict:      $4"* ]] || fail "$row: $out"
      stop_sim
    done
    ;;
  error)
    # A device-information read that is never answered: the link's text and
    # status 1.
    start_sim --fault silence@read
    ctl info
    [ $rc -eq 1 ] || fail "info exit $rc"
    [[ $out == *"ReadFlash:Read(86,258)"* ]] || fail "no failure text: $out"
    stop_sim
    # Bad simulator input: a clear message and status 2, no socket.
    head -c 100 /dev/zero >"$XDG_RUNTIME_DIR/short.bin"
    fifo=
    # A FIFO is a POSIX file kind.
    [ -z "$run" ] && mkfifo "$XDG_RUNTIME_DIR/fifo.bin" && fifo="--flash $XDG_RUNTIME_DIR/fifo.bin"
    for args in "--mode x" "--flash $XDG_RUNTIME_DIR/short.bin" $fifo "--replug extra"; do
      msg=$($run "$sim" $args 2>&1); rc=$?
      [ $rc -eq 2 ] || fail "korvex-sim $args exit $rc"
      [[ $msg == korvex-sim:* ]] || fail "korvex-sim $args said: $msg"
    done
    ls "$folder" 2>/dev/null | grep -q 'VID_' && fail "socket left by a refused start"
    ;;
  upgrade)
    flash=$XDG_RUNTIME_DIR/flash.bin
    start_sim --hardware 1.7.6 --boot 1.9.9 --mode 3 --replug --upgrade-polls 2 --flash "$flash"
    ctl upgrade --yes
    [ $rc -eq 0 ] || fail "upgrade exit $rc"
    [[ $out == *"Preparing Korvex for update  100%"* ]] || fail "no first phase"
    [[ $out == *"Unplug Korvex from PC and then plug it back."* ]] || fail "no re-plug request"
    [[ $out == *"Upgrade successfully!" ]] || fail "no success"
    ctl info
    [[ $out == *"Boot loader:  2.0.0"* && $out == *"ResumeUpgrade"* ]] || fail "after upgrade: $out"
    stop_sim
    # The flash file keeps the new boot loader for the next run.
    start_sim --flash "$flash"
    ctl info
    [[ $out == *"Boot loader:  2.0.0"* ]] || fail "flash not kept: $out"
    stop_sim
    ;;
  upgrade-fails)
    # An adapter whose boot loader is up to date needs nothing.
    start_sim --boot 2.0.1
    ctl upgrade --yes
    [ $rc -eq 0 ] || fail "upgrade of an up-to-date adapter exit $rc: $out"
    [[ $out == *"boot loader 2.0.1 is up to date; it needs no upgrade."* ]] || fail "up to date: $out"
    grep -q 'erase' "$XDG_RUNTIME_DIR/sim.log" && fail "an up-to-date adapter was erased"
    stop_sim
    start_sim --boot 2.0.0 --fault power-fail --upgrade-polls 1
    ctl upgrade --yes
    [ $rc -eq 1 ] || fail "exit $rc"
    [[ $out == *"Unstable USB power supply, upgrade failed!" ]] || fail "no power failure: $out"
    stop_sim
    # Without --yes and without a terminal nothing is written.
    start_sim
    ctl upgrade </dev/null
    [ $rc -eq 1 ] || fail "unconfirmed exit $rc"
    grep -q 'erase' "$XDG_RUNTIME_DIR/sim.log" && fail "erased without confirmation"
    stop_sim
    ;;
  backup)
    dir=$XDG_RUNTIME_DIR
    $run "$samples" "$dir" --backup || fail "no sample backup"
    # A new adapter's library is erased: it backs up as an empty one.
    start_sim --flash "$dir/first.bin"
    ctl backup "$dir/none.kxb"
    [ $rc -eq 0 ] || fail "backup of a new adapter exit $rc"
    [[ $out == *"Reading Korvex  100%"* ]] || fail "no read progress: $out"
    [[ $out == *"Backed up 0 configuration(s) and 0 macro(s)"* ]] || fail "backup of a new adapter said: $out"
    [ -e "$dir/none.kxb" ] || fail "no backup of the empty library"
    # Restore, then back up again: the same file, byte for byte.
    ctl restore "$dir/library.kxb"
    [ $rc -eq 0 ] || fail "restore exit $rc"
    [[ $out == *"Restoring Korvex  100%"* ]] || fail "no write progress: $out"
    [[ $out == *"Restored 3 configuration(s) and 2 macro(s)"* ]] || fail "restore said: $out"
    ctl backup "$dir/again.kxb"
    [ $rc -eq 0 ] || fail "backup exit $rc"
    [[ $out == *"Backed up 3 configuration(s) and 2 macro(s)"* ]] || fail "backup said: $out"
    cmp -s "$dir/library.kxb" "$dir/again.kxb" || fail "the backup differs from what was restored"
    $run "$files" verify "$dir/again.kxb" | grep -q ': ok$' || fail "korvex-files does not take the backup"
    stop_sim
    # Into an erased adapter: the same flash as the first one.
    cp "$dir/first.bin" "$dir/second.bin"
    head -c $((0x18000)) /dev/zero | tr '\0' '\377' |
      dd of="$dir/second.bin" bs=4096 seek=8 conv=notrunc status=none
    start_sim --flash "$dir/second.bin"
    ctl restore "$dir/again.kxb"
    [ $rc -eq 0 ] || fail "restore into an erased adapter exit $rc"
    stop_sim
    cmp -s "$dir/first.bin" "$dir/second.bin" || fail "the restored adapter's flash differs"
    # A chunk the adapter drops is found by the read-back.
    start_sim --flash "$dir/second.bin" --fault drop-write+700
    ctl restore "$dir/library.kxb"
    [ $rc -eq 1 ] || fail "restore with a dropped chunk exit $rc"
    [[ $out == *"USB error: Verify Flash: the adapter does not hold what was written at 0x080"* ]] || fail "$out"
    stop_sim
    # A damaged backup never reaches the adapter; nor does one in its own upgrade.
    cp "$dir/library.kxb" "$dir/damaged.kxb"
    printf '\x07' | dd of="$dir/damaged.kxb" bs=1 seek=40000 conv=notrunc status=none
    start_sim --boot 2.0.0
    ctl restore "$dir/damaged.kxb"
    [ $rc -eq 1 ] || fail "damaged restore exit $rc"
    [[ $out == *"damaged.kxb is refused: digest mismatch; nothing was written"* ]] || fail "$out"
    ctl restore "$dir/library.kxb"
    [ $rc -eq 1 ] || fail "restore during an upgrade exit $rc"
    [[ $out == *"in its own upgrade"* ]] || fail "$out"
    grep -qE 'erase|writing|wrote' "$XDG_RUNTIME_DIR/sim.log" && fail "the adapter was written"
    stop_sim
    # An upgrade prepared but not yet re-plugged keeps its images.
    start_sim --flash "$dir/prepared.bin"
    timeout 3 $run "$ctl" upgrade --yes >/dev/null 2>&1
    ctl restore "$dir/library.kxb"
    [ $rc -eq 1 ] || fail "restore over a prepared upgrade exit $rc"
    [[ $out == *"holds a prepared boot loader upgrade"* ]] || fail "$out"
    stop_sim
    ;;
  one-writer)
    # Two upgrades at once: the second is refused at once, the first runs
    # alone (one erase, one write) to its end.
    start_sim --hardware 1.7.6 --boot 1.9.9 --mode 3 --replug --upgrade-polls 2 --latency-ms 2
    ctl_bg first upgrade --yes
    wait_for "$XDG_RUNTIME_DIR/sim.log" "writing at"
    ctl upgrade --yes
    [ $rc -eq 1 ] || fail "second upgrade exit $rc"
    [[ $out == *"OpenDevice(16)"*"Another program is using the adapter."* ]] || fail "second upgrade: $out"
    wait "$bgpid"
    rc=$?
    [ $rc -eq 0 ] || fail "first upgrade exit $rc: $(cat "$XDG_RUNTIME_DIR/first.out")"
    [ "$(grep -c 'erase sectors' "$XDG_RUNTIME_DIR/sim.log")" -eq 1 ] || fail "more than one erase"
    stop_sim
    # A korvexctl killed in the middle of a write leaves the adapter usable.
    start_sim --latency-ms 2
    ctl_bg killed upgrade --yes
    wait_for "$XDG_RUNTIME_DIR/sim.log" "writing at"
    kill -9 "$bgpid"
    wait "$bgpid" 2>/dev/null
    ctl info
    [ $rc -eq 0 ] || fail "info after a killed korvexctl exit $rc"
    stop_sim
    ;;
  stale)
    # A simulator killed beside a live one: its socket stays, and neither
    # list nor info takes it for an adapter (it sorts first).
    start_sim --product B371
    live=$simid
    $run "$sim" --product B370 >"$XDG_RUNTIME_DIR/killed.log" 2>&1 &
    killedpid=$!
    wait_for "$XDG_RUNTIME_DIR/killed.log" "plugged in"
    killed=$(adapter_id "$XDG_RUNTIME_DIR/killed.log")
    kill -9 $killedpid
    wait $killedpid 2>/dev/null
    # A socket, or under wine the marker file.
    [ -S "$folder/VID_0E3A&PID_B370-$killed" ] || { [ -n "$run" ] && [ -f "$folder/VID_0E3A&PID_B370-$killed" ]; } ||
      fail "the killed simulator left no socket"
    ctl list
    [[ $out == "VID_0E3A&PID_B371  virtual  virtual:VID_0E3A&PID_B371-$live  serial "* ]] || fail "list: $out"
    ctl info
    [ $rc -eq 0 ] || fail "info exit $rc: $out"
    [[ $out == *"PID_B371-$live"* ]] || fail "info read another adapter: $out"
    stop_sim
    # The next simulator clears what the killed one left.
    start_sim
    grep -q "removed VID_0E3A&PID_B370-$killed" "$XDG_RUNTIME_DIR/sim.log" || fail "dead socket not removed"
    [ -e "$folder/VID_0E3A&PID_B370-$killed" ] && fail "dead socket still there"
    stop_sim
    ;;
  manual-replug)
    # The manual road: the user ends the simulator (unplug) and starts it
    # again on the same flash file (plug back in).
    flash=$XDG_RUNTIME_DIR/flash.bin
    start_sim --flash "$flash" --upgrade-polls 2
    ctl_bg manual upgrade --yes
    wait_for "$XDG_RUNTIME_DIR/manual.out" "Unplug Korvex from PC"
    stop_sim
    start_sim --flash "$flash" --upgrade-polls 2
    wait "$bgpid"
    rc=$?
    out=$(tr -d '\r' <"$XDG_RUNTIME_DIR/manual.out")
    [ $rc -eq 0 ] || fail "manual upgrade exit $rc: $out"
    [[ $out == *"Upgrade successfully!" ]] || fail "no success: $out"
    stop_sim
    # Without a re-plug the wait ends with a clear message; the first phase
    # is kept, so the next start reports the new boot loader.
    rm -f "$flash"
    start_sim --flash "$flash" --upgrade-polls 2
    ctl upgrade --yes --replug-wait 1
    [ $rc -eq 1 ] || fail "upgrade without re-plug exit $rc"
    [[ $out == *"did not come back within 1 s"* ]] || fail "no time-limit message: $out"
    stop_sim
    start_sim --flash "$flash"
    ctl info
    [[ $out == *"Boot loader:  2.0.0"* && $out == *"Verdict:      ResumeUpgrade"* ]] || fail "after re-plug: $out"
    stop_sim
    ;;
  cut)
    # Restores cut off by the adapter's removal or by a chunk it drops, over
    # an adapter whose library is empty: every failure says why and that the
    # library is incomplete, and the next backup refuses what is left,
    # never taking the new macros beside an erased configuration block.
    dir=$XDG_RUNTIME_DIR
    "$samples" "$dir" --backup || fail "no sample backup"
    start_sim --flash "$dir/erased.bin"
    stop_sim
    head -c $((0x18000)) /dev/zero | tr '\0' '\377' |
      dd of="$dir/erased.bin" bs=4096 seek=8 conv=notrunc status=none
    # Inside the macro block, between the blocks, inside an engine table,
    # among the heads; then thirty more cut points for the failure lines.
    points="150 315 630 700 1890 1891"
    for i in $(seq 30); do points="$points $((i * 61 + 7))"; done
    for n in $points drop-write+330 drop-write+1890; do
      cp "$dir/erased.bin" "$dir/cut.bin"
      case $n in drop-write*) fault=$n ;; *) fault=remove-after:$n ;; esac
      start_sim --flash "$dir/cut.bin" --fault "$fault"
      ctl restore "$dir/library.kxb"
      [ $rc -eq 1 ] || fail "$fault: restore exit $rc"
      echo "$out" | grep -qE '(error|removed|USB error): *\)?$' && fail "$fault: a failure without its reason: $out"
      [[ $out == *"the adapter's library is incomplete; run 'korvexctl restore' again, or Save in Korvex Manager, to mend it"* ]] ||
        fail "$fault: no word on what the adapter holds: $out"
      # The removal is named when its notice has arrived by then; the
      # link's own text is there either way.
      case $fault in
        remove-after*) [[ $out == *"the adapter was removed during the task (USB error: "?*")"* ||
                          $out == *"USB error: "?* ]] || fail "$fault: $out" ;;
      esac
      stop_sim
      start_sim --flash "$dir/cut.bin"
      ctl backup "$dir/cut.kxb"
      [ $rc -eq 1 ] || fail "$fault: a cut-off library was backed up: $out"
      [[ $out == *"what the adapter holds could not be read: "* ]] || fail "$fault: $out"
      [ -e "$dir/cut.kxb" ] && fail "$fault: a backup was written"
      stop_sim
    done
    # Running restore again mends it.
    start_sim --flash "$dir/cut.bin"
    ctl restore "$dir/library.kxb"
    [ $rc -eq 0 ] || fail "restore after a cut exit $rc: $out"
    ctl backup "$dir/mended.kxb"
    cmp -s "$dir/library.kxb" "$dir/mended.kxb" || fail "the mended library differs"
    stop_sim
    # Data damaged on its way back is never kept in a backup.
    start_sim --flash "$dir/cut.bin" --fault bad-data@read+400
    ctl backup "$dir/bad.kxb"
    [ $rc -eq 1 ] || fail "backup of damaged reads exit $rc: $out"
    [[ $out == *"two reads of what the adapter holds differ"* ]] || fail "bad-data: $out"
    [ -e "$dir/bad.kxb" ] && fail "a backup was written from damaged reads"
    stop_sim
    ;;
  silent)
    # A simulator that stops serving (Ctrl-Z) keeps its socket: every info
    # ends with the link's failure, the later ones at the connect itself.
    start_sim
    kill -STOP "$simpid"
    for i in $(seq 12); do
      ctl info
      [ $rc -eq 1 ] || fail "info $i on a stopped simulator exit $rc: $out"
      [[ $out == *"(258)"* ]] || fail "info $i: no time-out: $out"
    done
    [[ $out == *"Read Config: OpenDevice(258)"* ]] || fail "the connect did not time out: $out"
    kill -CONT "$simpid"
    stop_sim
    ;;
  signals)
    # A long backup (5 ms a transfer: nearly 40 s for both reads) and a
    # long restore end soon after SIGTERM or Ctrl-C, saying what the adapter
    # holds.
    dir=$XDG_RUNTIME_DIR
    "$samples" "$dir" --backup || fail "no sample backup"
    start_sim --latency-ms 5
    for sig in TERM INT; do
      ctl_bg long backup "$dir/long.kxb"
      wait_for "$XDG_RUNTIME_DIR/long.out" "Reading Korvex  10%" 600
      kill -$sig "$bgpid"
      for _ in $(seq 200); do kill -0 "$bgpid" 2>/dev/null || break; sleep 0.05; done
      kill -0 "$bgpid" 2>/dev/null && fail "SIG$sig did not end the backup"
      wait "$bgpid"
      grep -q "interrupted; nothing was written; the adapter's library is as it was" "$XDG_RUNTIME_DIR/long.out" ||
        fail "SIG$sig: $(cat "$XDG_RUNTIME_DIR/long.out")"
      [ -e "$dir/long.kxb" ] && fail "a backup was written"
    done
    ctl_bg long restore "$dir/library.kxb"
    wait_for "$XDG_RUNTIME_DIR/long.out" "Restoring Korvex  10%" 600
    kill -INT "$bgpid"
    for _ in $(seq 200); do kill -0 "$bgpid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$bgpid" 2>/dev/null && fail "Ctrl-C did not end the restore"
    wait "$bgpid"
    grep -q "interrupted; the adapter's library is incomplete" "$XDG_RUNTIME_DIR/long.out" ||
      fail "restore: $(cat "$XDG_RUNTIME_DIR/long.out")"
    stop_sim
    ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
echo PASS
