#!/usr/bin/env bash
# The source package's own tests (debian/tests) with autopkgtest's null
# runner, against the package `make package` built: installs the .deb with
# apt, runs them here, and removes the package again unless it was installed
# before. Needs root; elsewhere it is skipped (77).
#   autopkgtest_test.sh RELEASE_DIR
set -uo pipefail
source "$(dirname "$0")/../e2e/e2e-harness.sh"
release=$1
debs=("$release"/vokra-notice_*.deb)
dscs=("$release"/source/vokra-notice_*.dsc)
[ -f "${debs[-1]}" ] && [ -f "${dscs[-1]}" ] || { echo "FAIL: no package in $release (run make package)"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing the package needs root"; exit 77; }
start_scratch

# Another installation (make test fetches packages meanwhile) holds dpkg's
# lock for a while: wait for it, in autopkgtest's apt runs too.
echo 'DPkg::Lock::Timeout "600";' > "$work/apt.conf"
export APT_CONFIG=$work/apt.conf DEBIAN_FRONTEND=noninteractive
was_installed=no
dpkg-query -W -f='${Status}' vokra-notice 2>/dev/null | grep -q "install ok installed" && was_installed=yes
[ "$was_installed" = yes ] || at_exit+=("apt-get remove -y -qq vokra-notice >/dev/null 2>&1")
apt-get install -y -qq "$(realpath "${debs[-1]}")" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; echo "FAIL: apt-get install ${debs[-1]}"; exit 1; }

# autopkgtest installs each test's dependencies with dpkg itself, which does
# not wait for the lock: it waits here (10 minutes at most), and a run that
# still met the lock is tried again (three runs at most).
wait_for_dpkg() {
    python3 -c 'import fcntl, signal; signal.alarm(600)
fcntl.lockf(open("/var/lib/dpkg/lock-frontend", "a"), fcntl.LOCK_EX)'
}
# --no-built-binaries: the tests take the package installed above, so that
# autopkgtest adds no repository of its own (which it would refresh from the
# network afterwards).
for run in 1 2 3; do
    wait_for_dpkg
    autopkgtest --no-built-binaries "${dscs[-1]}" -- null >"$work/autopkgtest.log" 2>&1
    status=$?
    [ "$status" -ne 0 ] && grep -q 'dpkg frontend lock was locked' "$work/autopkgtest.log" || break
    echo "autopkgtest met dpkg's lock (run $run)"
done
sed -n '/@@@@@@@@ summary/,$p' "$work/autopkgtest.log" | grep -v '@@@@'
if [ "$status" -ne 0 ]; then
    grep -E 'FAIL|^[^ ]+ +(FAIL|SKIP)' "$work/autopkgtest.log" | head -n 40
    fail "autopkgtest exit status $status"
fi
grep -q ' PASS$' "$work/autopkgtest.log" || fail "autopkgtest ran no test"
finish "autopkgtest: every test of debian/tests passed"
