package com.pellu.tools;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Reads the score server's JSON answers: objects as maps, arrays as lists, numbers as
 * doubles, strings, booleans and null. Anything else is an IllegalArgumentException.
 */
final class JsonReader {
    private final String text;
    private int at;

    private JsonReader(String text) {
        this.text = text;
    }

    static Object read(String text) {
        JsonReader reader = new JsonReader(text);
        Object value = reader.value();
        reader.space();
        if (reader.at != text.length()) throw reader.fault("text after the value");
        return value;
    }

    private Object value() {
        space();
        if (at >= text.length()) throw fault("the text ends early");
        char c = text.charAt(at);
        switch (c) {
            case '{': return object();
            case '[': return array();
            case '"': return string();
            case 't': return word("true", Boolean.TRUE);
            case 'f': return word("false", Boolean.FALSE);
            case 'n': return word("null", null);
            default: return number();
        }
    }

    private Map<String, Object> object() {
        Map<String, Object> members = new LinkedHashMap<>();
        at++;
        space();
        if (peek('}')) return members;
        while (true) {
            space();
            if (at >= text.length() || text.charAt(at) != '"') throw fault("a member without a name");
            String name = string();
            space();
            expect(':');
            members.put(name, value());
            space();
            if (peek('}')) return members;
            expect(',');
        }
    }

    private List<Object> array() {
        List<Object> items = new ArrayList<>();
        at++;
        space();
        if (peek(']')) return items;
        while (true) {
            items.add(value());
            space();
            if (peek(']')) return items;
            expect(',');
        }
    }

    private String string() {
        StringBuilder out = new StringBuilder();
        at++;
        while (true) {
            if (at >= text.length()) throw fault("a string without its end");
            char c = text.charAt(at++);
            if (c == '"') return out.toString();
            if (c != '\\') {
                out.append(c);
                continue;
            }
            if (at >= text.length()) throw fault("a string without its end");
            char e = text.charAt(at++);
            switch (e) {
                case '"': case '\\': case '/': out.append(e); break;
                case 'b': out.append('\b'); break;
                case 'f': out.append('\f'); break;
                case 'n': out.append('\n'); break;
                case 'r': out.append('\r'); break;
                case 't': out.append('\t'); break;
                case 'u':
                    if (at + 4 > text.length()) throw fault("a short \\u escape");
                    try {
                        out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                    } catch (NumberFormatException bad) {
                        throw fault("a bad \\u escape");
                    }
                    at += 4;
                    break;
                default: throw fault("an unknown escape");
            }
        }
    }

    private Object word(String spelling, Object meaning) {
        if (!text.startsWith(spelling, at)) throw fault("an unknown word");
        at += spelling.length();
        return meaning;
    }

    private Double number() {
        int start = at;
        while (at < text.length() && "+-0123456789.eE".indexOf(text.charAt(at)) >= 0) at++;
        try {
            return Double.valueOf(text.substring(start, at));
        } catch (NumberFormatException bad) {
            throw fault("not a value");
        }
    }

    private void space() {
        while (at < text.length() && " \t\r\n".indexOf(text.charAt(at)) >= 0) at++;
    }

    private boolean peek(char c) {
        if (at < text.length() && text.charAt(at) == c) {
            at++;
            return true;
        }
        return false;
    }

    private void expect(char c) {
        if (!peek(c)) throw fault("'" + c + "' expected");
    }

    private IllegalArgumentException fault(String what) {
        return new IllegalArgumentException("JSON at " + at + ": " + what);
    }
}
