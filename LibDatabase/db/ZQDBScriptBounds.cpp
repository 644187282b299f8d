#include "LibDatabase/db/ZQDBScriptBounds.h"

namespace ZQTarvel {

// The built-ins that build a long text or a long array in one call, or walk
// every index of a long array, are replaced by versions that count first
// and refuse before the engine allocates: inside a built-in call no check of
// the run reaches. Where the size is known only as the result grows (joins,
// replacements, JSON), the work is done here in script code, step by step,
// so that the run's own checks reach it too, and the engine only puts
// together parts whose total is already counted.
//
// Everything these versions call is taken before any script runs, and
// Function.prototype.call and apply, through which they reach the originals,
// are fixed: a script that redefines a built-in afterwards is never handed
// an original.
const char* const ZQDBScriptBounds::SOURCE = R"((function (limit, elements) {
    var global = this;
    var defineProperty = Object.defineProperty;
    var propertyNames = Object.getOwnPropertyNames;
    var objectKeys = Object.keys;
    var hasOwn = Object.prototype.hasOwnProperty;
    var classOf = Object.prototype.toString;
    var call = Function.prototype.call;
    var apply = Function.prototype.apply;
    var toText = String;
    var toNumber = Number;
    var RangeErrorType = RangeError;
    var TypeErrorType = TypeError;
    var quote = JSON.stringify;
    var join = Array.prototype.join;
    var arrayConcat = Array.prototype.concat;
    var slice = String.prototype.slice;
    var indexOf = String.prototype.indexOf;
    var replace = String.prototype.replace;
    var split = String.prototype.split;
    var match = String.prototype.match;
    var exec = RegExp.prototype.exec;
    var booleanValue = Boolean.prototype.valueOf;
    var finite = isFinite;
    var floor = Math.floor;
    var min = Math.min;

    defineProperty(Function.prototype, "call", { value: call, writable: false, configurable: false });
    defineProperty(Function.prototype, "apply", { value: apply, writable: false, configurable: false });

    function tooLong() {
        throw new RangeErrorType("The text would be longer than the script limit of " + limit + " characters.");
    }
    function tooMany() {
        throw new RangeErrorType("The array would be longer than the script limit of " + elements + " elements.");
    }
    function isArray(v) { return call.call(classOf, v) === "[object Array]"; }
    function lengthOf(o) { return o.length >>> 0; }
    function checkText(v) {
        if (isLongText(v))
            tooLong();
    }
    function checkArguments(args) {
        for (var i = 0; i < args.length; ++i)
            checkText(args[i]);
    }
    function define(owner, name, value) {
        defineProperty(owner, name, { value: value, writable: true, configurable: true, enumerable: false });
    }
    function joined(parts, separator) { return call.call(join, parts, separator); }
    function cut(text, from, to) { return call.call(slice, text, from, to); }
    // Lengths first: reading a text that was joined to itself many times
    // copies it whole, and its length tells that without reading it.
    function isLongText(v) {
        return v !== null && v !== undefined && (typeof v === "string" || call.call(classOf, v) === "[object String]") &&
               v.length > limit;
    }
    function thisText(value) {
        if (isLongText(value))
            tooLong();
        var s = toText(value);
        if (s.length > limit)
            tooLong();
        return s;
    }

    // Joins: each element's text is taken here, so that the total is known
    // before one text is built; an array inside itself gives an empty text.
    var joining = [];
    function boundedJoin(separator) {
        var n = lengthOf(this);
        if (n > elements)
            tooMany();
        for (var k = 0; k < joining.length; ++k)
            if (joining[k] === this)
                return "";
        var sep = separator === undefined ? "," : toText(separator);
        checkText(sep);
        var total = n > 1 ? (n - 1) * sep.length : 0;
        if (total > limit)
            tooLong();
        var parts = [];
        joining[joining.length] = this;
        try {
            for (var i = 0; i < n; ++i) {
                var v = this[i];
                if (isLongText(v))
                    tooLong();
                var t = v === undefined || v === null ? "" : toText(v);
                total += t.length;
                if (total > limit)
                    tooLong();
                parts[i] = t;
            }
        } finally {
            joining.length = joining.length - 1;
        }
        return joined(parts, sep);
    }
    function shown() { return call.call(boundedJoin, this, ","); }

    function boundedArrayConcat() {
        var total = isArray(this) ? lengthOf(this) : 1;
        for (var i = 0; i < arguments.length; ++i)
            total += isArray(arguments[i]) ? lengthOf(arguments[i]) : 1;
        if (total > elements)
            tooMany();
        return call.call(apply, arrayConcat, this, arguments);
    }

    // Replacing: every match goes through a function here, which knows the
    // length the result has reached.
    function capture(v) { return v === undefined ? "" : v; }
    function expand(text, a, room) {
        var m = a.length - 3;
        var found = a[0];
        var position = a[m + 1];
        var whole = a[m + 2];
        var parts = [];
        var size = 0;
        function put(piece) {
            size += piece.length;
            if (size > room)
                tooLong();
            parts[parts.length] = piece;
        }
        var from = 0;
        for (;;) {
            var at = call.call(indexOf, text, "$", from);
            if (at < 0 || at + 1 >= text.length)
                break;
            put(cut(text, from, at));
            var c = text[at + 1];
            var next = at + 2;
            if (c === "$")
                put("$");
            else if (c === "&")
                put(found);
            else if (c === "`")
                put(cut(whole, 0, position));
            else if (c === "'")
                put(cut(whole, position + found.length));
            else if (c >= "0" && c <= "9") {
                var one = c - 0;
                var d = text[at + 2];
                var two = d !== undefined && d >= "0" && d <= "9" ? one * 10 + (d - 0) : 0;
                if (two >= 1 && two <= m) {
                    put(capture(a[two]));
                    next = at + 3;
                } else if (one >= 1 && one <= m)
                    put(capture(a[one]));
                else {
                    put("$");
                    next = at + 1;
                }
            } else {
                put("$");
                next = at + 1;
            }
            from = next;
        }
        put(cut(text, from));
        return joined(parts, "");
    }
    function boundedReplace(pattern, replacement) {
        var s = thisText(this);
        checkText(pattern);
        var total = s.length;
        var text;
        if (typeof replacement !== "function") {
            text = toText(replacement);
            checkText(text);
        }
        return call.call(replace, s, pattern, function (found) {
            var piece = text === undefined ? toText(call.call(apply, replacement, undefined, arguments))
                                           : expand(text, arguments, limit - total + found.length);
            total += piece.length - found.length;
            if (total > limit)
                tooLong();
            return piece;
        });
    }

    function boundedSplit(separator, most) {
        var s = thisText(this);
        checkText(separator);
        var cap = most === undefined ? elements + 1 : min(most >>> 0, elements + 1);
        var out = call.call(split, s, separator, cap);
        if (out.length > elements)
            tooMany();
        return out;
    }

    function boundedMatch(pattern) {
        var s = thisText(this);
        if (call.call(classOf, pattern) !== "[object RegExp]" || !pattern.global) {
            checkText(pattern);
            return call.call(match, s, pattern);
        }
        pattern.lastIndex = 0;
        var out = [];
        var previous = 0;
        for (;;) {
            var found = call.call(exec, pattern, s);
            if (found === null)
                break;
            var here = pattern.lastIndex;
            if (here === previous) {
                pattern.lastIndex = here + 1;
                previous = here + 1;
            } else
                previous = here;
            if (out.length >= elements)
                tooMany();
            out[out.length] = found[0];
        }
        return out.length === 0 ? null : out;
    }

    function boundedConcat() {
        var s = thisText(this);
        var total = s.length;
        var parts = [s];
        for (var i = 0; i < arguments.length; ++i) {
            var t = toText(arguments[i]);
            total += t.length;
            if (total > limit)
                tooLong();
            parts[parts.length] = t;
        }
        return joined(parts, "");
    }

    // JSON text, written here with its length counted as it grows.
    function boundedStringify(value, replacer, space) {
        var total = 0;
        function grow(n) {
            total += n;
            if (total > limit)
                tooLong();
        }
        var replacerFunction = typeof replacer === "function" ? replacer : undefined;
        var keep;
        if (!replacerFunction && isArray(replacer)) {
            keep = [];
            var seen = {};
            var count = lengthOf(replacer);
            if (count > elements)
                tooMany();
            for (var r = 0; r < count; ++r) {
                var item = replacer[r];
                var kind = call.call(classOf, item);
                if (typeof item !== "string" && typeof item !== "number" && kind !== "[object String]" &&
                    kind !== "[object Number]")
                    continue;
                var name = toText(item);
                if (!call.call(hasOwn, seen, "$" + name)) {
                    seen["$" + name] = true;
                    keep[keep.length] = name;
                }
            }
        }
        var spaceKind = call.call(classOf, space);
        if (spaceKind === "[object Number]")
            space = toNumber(space);
        else if (spaceKind === "[object String]")
            space = toText(space);
        var gap = "";
        if (typeof space === "number") {
            var g = min(10, floor(space));
            if (g >= 1)
                gap = cut("          ", 0, g);
        } else if (typeof space === "string")
            gap = cut(space, 0, 10);

        var stack = [];
        function enter(v) {
            for (var i = 0; i < stack.length; ++i)
                if (stack[i] === v)
                    throw new TypeErrorType("JSON.stringify cannot serialize cyclic structures.");
            stack[stack.length] = v;
        }
        function close(parts, open, end, indent, inner) {
            var n = parts.length;
            if (n === 0) {
                grow(2);
                return open + end;
            }
            if (gap === "") {
                grow(n + 1);
                return open + joined(parts, ",") + end;
            }
            grow(n * (inner.length + 2) + indent.length + 2);
            return open + "\n" + inner + joined(parts, ",\n" + inner) + "\n" + indent + end;
        }
        function list(v, indent) {
            enter(v);
            var inner = indent + gap;
            var n = lengthOf(v);
            if (n > elements)
                tooMany();
            var parts = [];
            for (var i = 0; i < n; ++i) {
                var t = serialise(v, toText(i), inner);
                if (t === undefined) {
                    t = "null";
                    grow(4);
                }
                parts[i] = t;
            }
            stack.length = stack.length - 1;
            return close(parts, "[", "]", indent, inner);
        }
        function record(v, indent) {
            enter(v);
            var inner = indent + gap;
            var names = keep || objectKeys(v);
            var parts = [];
            for (var i = 0; i < names.length; ++i) {
                var t = serialise(v, names[i], inner);
                if (t === undefined)
                    continue;
                var q = quote(names[i]);
                grow(q.length + (gap === "" ? 1 : 2));
                parts[parts.length] = q + (gap === "" ? ":" : ": ") + t;
            }
            stack.length = stack.length - 1;
            return close(parts, "{", "}", indent, inner);
        }
        function serialise(holder, key, indent) {
            var v = holder[key];
            if (v !== null && (typeof v === "object" || typeof v === "function")) {
                var toJSON = v.toJSON;
                if (typeof toJSON === "function")
                    v = call.call(toJSON, v, key);
            }
            if (replacerFunction)
                v = call.call(replacerFunction, holder, key, v);
            if (v !== null && typeof v === "object") {
                var kind = call.call(classOf, v);
                if (kind === "[object Number]")
                    v = toNumber(v);
                else if (kind === "[object String]")
                    v = toText(v);
                else if (kind === "[object Boolean]")
                    v = call.call(booleanValue, v);
            }
            if (v === null) {
                grow(4);
                return "null";
            }
            if (v === true || v === false) {
                grow(v ? 4 : 5);
                return v ? "true" : "false";
            }
            if (typeof v === "string") {
                checkText(v);
                var s = quote(v);
                grow(s.length);
                return s;
            }
            if (typeof v === "number") {
                var t = finite(v) ? toText(v) : "null";
                grow(t.length);
                return t;
            }
            if (typeof v === "object")
                return isArray(v) ? list(v, indent) : record(v, indent);
            return undefined;
        }
        var top = {};
        top[""] = value;
        return serialise(top, "", "");
    }

    // Generic versions: a long text or array is refused before the original
    // sees it, and a call that grows an array may not take it past the bound.
    function boundedText(original) {
        return function () {
            var s = thisText(this);
            checkArguments(arguments);
            return call.call(apply, original, s, arguments);
        };
    }
    function boundedArray(original, grows) {
        return function () {
            var n = lengthOf(this);
            if (n > elements || (grows && n + arguments.length > elements))
                tooMany();
            checkArguments(arguments);
            return call.call(apply, original, this, arguments);
        };
    }
    function boundedArguments(original) {
        return function () {
            checkArguments(arguments);
            return call.call(apply, original, this, arguments);
        };
    }
    function boundedNames(original) {
        return function (o) {
            if (call.call(classOf, o) === "[object String]" && lengthOf(o) > elements)
                tooMany();
            return call.call(apply, original, this, arguments);
        };
    }

    var own = {
        join: boundedJoin, toString: shown, toLocaleString: shown, concat: boundedArrayConcat
    };
    var names = propertyNames(Array.prototype);
    for (var a = 0; a < names.length; ++a) {
        var name = names[a];
        var original = Array.prototype[name];
        if (typeof original !== "function" || name === "constructor")
            continue;
        define(Array.prototype, name, call.call(hasOwn, own, name) ? own[name] :
            boundedArray(original, name === "push" || name === "unshift" || name === "splice"));
    }
    own = { replace: boundedReplace, split: boundedSplit, match: boundedMatch, concat: boundedConcat };
    names = propertyNames(String.prototype);
    for (var b = 0; b < names.length; ++b) {
        var name = names[b];
        var original = String.prototype[name];
        if (typeof original !== "function" || name === "constructor" || name === "toString" || name === "valueOf")
            continue;
        define(String.prototype, name, call.call(hasOwn, own, name) ? own[name] : boundedText(original));
    }
    define(JSON, "stringify", boundedStringify);
    define(JSON, "parse", boundedArguments(JSON.parse));
    define(Object, "keys", boundedNames(objectKeys));
    define(Object, "getOwnPropertyNames", boundedNames(propertyNames));
    var regExpNames = ["exec", "test", "compile"];
    for (var c = 0; c < regExpNames.length; ++c)
        define(RegExp.prototype, regExpNames[c], boundedArguments(RegExp.prototype[regExpNames[c]]));
    var globalNames = ["escape", "unescape", "encodeURI", "encodeURIComponent", "decodeURI", "decodeURIComponent",
                       "parseInt", "parseFloat", "isNaN", "isFinite"];
    for (var d = 0; d < globalNames.length; ++d)
        if (typeof global[globalNames[d]] === "function")
            define(global, globalNames[d], boundedArguments(global[globalNames[d]]));

    // The text of a run's value or exception, for the program to take.
    return function (v) {
        if (isLongText(v))
            tooLong();
        var t = toText(v);
        if (t.length > limit)
            tooLong();
        return t;
    };
}))";

} // namespace ZQTarvel
