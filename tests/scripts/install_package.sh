#!/usr/bin/env bash
# The install rules and the Debian package of the build tree the binary sits
# in: the files land under the prefix and DESTDIR, and the package names its
# run-time libraries, holds the same files under /usr (the manual page and the
# changelog compressed, beside the copyright) and passes lintian without an
# error.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
build=$(dirname "$drovik")
if [[ ! -f $build/cmake_install.cmake || ! -f $build/CPackConfig.cmake ]]; then
    echo "SKIP: $build holds no install rules or package settings"
    exit 77
fi
if ! command -v dpkg-deb >/dev/null || ! command -v cpack >/dev/null; then
    echo "SKIP: dpkg-deb or cpack is not installed"
    exit 77
fi
version=$(sed -n 's/^project(drovik VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
examples=$(cd "$source_dir/examples" && ls)
# What both the install and the package must hold, under their prefix.
files="bin/drovik share/man/man1/drovik.1.gz share/doc/drovik/README.md share/doc/drovik/copyright"
files+=" share/doc/drovik/changelog.gz"
for example in $examples; do
    files+=" share/doc/drovik/examples/$example"
done

# The install honours DESTDIR and the prefix, and the installed program runs.
DESTDIR="$work/dest" cmake --install "$build" --prefix /opt/drovik >"$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
root="$work/dest/opt/drovik"
for file in $files; do
    [[ -f $root/$file ]] || fail "install: no $file"
done
[[ -x $root/bin/drovik ]] || fail "install: bin/drovik is not executable"
[[ $("$root/bin/drovik" -VERSION 2>&1) == "drovik $version"$'\nVersion date: 06/12/94' ]] ||
    fail "install: the installed program's version"
[[ -z $(find "$work/dest" -mindepth 1 -maxdepth 1 ! -name opt) ]] || fail "install: files outside the prefix"

# The package: its control fields and its contents.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [[ -z $deb ]]; then
    fail "cpack wrote no package"
else
    [[ $(dpkg-deb -f "$deb" Package) == drovik ]] || fail "package: name $(dpkg-deb -f "$deb" Package)"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package: version $(dpkg-deb -f "$deb" Version)"
    [[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] || fail "package: architecture"
    [[ -n $(dpkg-deb -f "$deb" Maintainer) && -n $(dpkg-deb -f "$deb" Description) ]] ||
        fail "package: no maintainer or description"
    # Depends names the packages of the libraries the binary links, and the
    # window's and the print's libraries, which it opens while it runs; no more.
    depends=$(dpkg-deb -f "$deb" Depends)
    needed="libsdl2-2.0-0 libpng16-16"
    for library in $(ldd "$drovik" | awk '$2 == "=>" { print $3 } $1 ~ /^\// { print $1 }'); do
        owner=$(dpkg -S "$library" 2>/dev/null | head -n 1 | cut -d : -f 1)
        [[ -n $owner ]] || fail "package: no Debian package holds $library, which the binary links"
        needed+=" $owner"
    done
    needed=$(tr ' ' '\n' <<<"$needed" | sort -u)
    for package in $needed; do
        [[ ", $depends," == *", $package (>= "[0-9]*")",* ]] ||
            fail "package: $package with a minimum version not in Depends: $depends"
    done
    named=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends" | sort -u)
    [[ $named == "$needed" ]] || fail "package: Depends names $(echo $named), the binary needs $(echo $needed)"
    contents=$(dpkg-deb -c "$deb")
    for file in $files; do
        grep -q " \./usr/$file\$" <<<"$contents" || fail "package: no /usr/$file"
    done
    grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/drovik$' <<<"$contents" ||
        fail "package: /usr/bin/drovik not an executable of root's"
    grep -v '^d' <<<"$contents" | grep -Ev ' \./usr/(bin|share/man|share/doc/drovik)/' &&
        fail "package: files outside its places"
    # The compressed manual page is the page itself.
    cmp -s <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/drovik.1.gz | gzip -dc) \
        "$source_dir/docs/drovik.1" || fail "package: drovik.1.gz is not docs/drovik.1"
    if command -v lintian >/dev/null; then
        lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
        grep '^E: ' "$work/lintian.txt" && fail "package: lintian reports errors"
    else
        echo "no lintian check: lintian is not installed (scripts/install-deps installs it)"
    fi
fi

finish "install_package: all passed"
