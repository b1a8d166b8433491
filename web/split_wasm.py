#!/usr/bin/env python3
"""Cuts the page's wasm in two: the code the game runs from its start, and
the code of decks of your own that the menu does not need, which the page
fetches once the menu stands or decks are first used (web/later_wasm.js).

The link (emcc -sSPLIT_MODULE, with function names) leaves the whole module
as WASM.orig; every function defined only by the later objects (given as
object files) goes to WASM's twin NAME.deferred.wasm, the rest stays in
WASM. A call into the later part before it came is still answered: the page
fetches it then (web/later_wasm.js). Neither output keeps the names.

Usage: split_wasm.py --nm LLVM_NM --wasm-split WASM_SPLIT --wasm-dis WASM_DIS --wasm SITE/velkin.wasm
                     --orig-to FILE --objects "A.o;B.o" --first-objects "C.o;D.o"
"""
import argparse
import os
import re
import subprocess
import sys


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def function_names(path):
    """The names of the module's functions, from its name section."""
    data = open(path, 'rb').read()
    at = 8
    names = set()
    while at < len(data):
        section = data[at]
        size, at = leb(data, at + 1)
        end = at + size
        if section == 0:
            length, inner = leb(data, at)
            if data[inner:inner + length] == b'name':
                inner += length
                while inner < end:
                    kind = data[inner]
                    part, inner = leb(data, inner + 1)
                    if kind == 1:
                        count, k = leb(data, inner)
                        for _ in range(count):
                            _, k = leb(data, k)
                            length, k = leb(data, k)
                            names.add(data[k:k + length].decode('utf-8', 'replace'))
                            k += length
                    inner += part
        at = end
    return names


# The characters binaryen's tools take in a name as they are; any other is
# written as a backslash and two hex digits.
ID_CHARS = set('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
               "!#$%&'*+-./:<=>?@^_`|~")


def binaryen_name(name):
    if all(c in ID_CHARS for c in name):
        return name
    return ''.join(c if c in ID_CHARS else ''.join('\\%02x' % b for b in c.encode('utf-8')) for c in name)


def symbols(nm, objects, which):
    """Demangled names the objects define (which='--defined-only') or use
    from elsewhere ('--undefined-only')."""
    out = subprocess.run([nm, which, '--demangle', '--format=just-symbols'] + objects,
                         check=True, capture_output=True, text=True).stdout
    return {line for line in out.splitlines() if line and not line.endswith(':')}


def strong_functions(nm, objects):
    """Demangled names of the functions the objects define for all to call:
    neither templates nor inline functions (weak) nor their own (local)."""
    out = subprocess.run([nm, '--defined-only', '--demangle'] + objects,
                         check=True, capture_output=True, text=True).stdout
    return {parts[2] for parts in (line.split(' ', 2) for line in out.splitlines())
            if len(parts) == 3 and parts[1] == 'T'}


def direct_calls(wasm_dis, path):
    """Each function's direct callees, by binaryen's names."""
    text = subprocess.run([wasm_dis, path], check=True, capture_output=True, text=True).stdout
    calls = {}
    current = None
    for line in text.splitlines():
        start = re.match(r' \(func \$(\S+)', line)
        if start:
            current = calls.setdefault(start.group(1), set())
        elif current is not None:
            current.update(re.findall(r'\(call \$(\S+?)(?=[\s)]|$)', line))
    return calls


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--nm', required=True)
    parser.add_argument('--wasm-split', required=True)
    parser.add_argument('--wasm-dis', required=True)
    parser.add_argument('--wasm', required=True)
    parser.add_argument('--orig-to', required=True)
    parser.add_argument('--objects', required=True, help='the later objects, separated by semicolons')
    parser.add_argument('--first-objects', required=True, help='every other object, the same way')
    args = parser.parse_args()

    orig = args.wasm + '.orig'
    first_objects = args.first_objects.split(';')
    later = symbols(args.nm, args.objects.split(';'), '--defined-only')
    # Inline functions and templates the first part defines too stay there;
    # so do static constructors, which run at the start.
    later -= symbols(args.nm, first_objects, '--defined-only')
    split = {binaryen_name(n) for n in function_names(orig) & later
             if not n.startswith(('_GLOBAL__sub_I_', '__cxx_global_var_init'))}
    # The optimiser folds functions of the same code into one, which may
    # keep a later name: a call the first part makes to a later function it
    # never named is one of those, and stays with it, with all it calls.
    # Folded are copies of library code (templates, inline and file-local
    # functions); a call to a later function of the deck code's own is one
    # the optimiser inlined into the first part, which runs only once decks
    # are made, and goes to the later part as any named call does.
    named = {binaryen_name(n) for n in symbols(args.nm, first_objects, '--undefined-only')}
    named |= {binaryen_name(n) for n in strong_functions(args.nm, args.objects.split(';'))}
    calls = direct_calls(args.wasm_dis, orig)
    kept = [callee for caller, callees in calls.items() if caller not in split
            for callee in callees if callee in split and callee not in named]
    while kept:
        name = kept.pop()
        if name in split:
            split.discard(name)
            kept.extend(c for c in calls.get(name, ()) if c in split and c not in named)
    if not split:
        sys.exit(f'split_wasm.py: nothing to split in {orig} (no function names?)')
    listing = args.orig_to + '.later.txt'
    with open(listing, 'w') as f:
        f.write(''.join(n + '\n' for n in sorted(split)))
    deferred = args.wasm[:-len('.wasm')] + '.deferred.wasm'
    subprocess.run([args.wasm_split, orig, '--enable-mutable-globals', '--export-prefix=%',
                    '--split-funcs=@' + listing, '-o1', args.wasm, '-o2', deferred], check=True)
    os.replace(orig, args.orig_to)


if __name__ == '__main__':
    main()
