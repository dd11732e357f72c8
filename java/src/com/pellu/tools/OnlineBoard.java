package com.pellu.tools;

import java.net.URI;
import java.net.URISyntaxException;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.security.SecureRandom;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The global leaderboards on a score server, off unless the host names one ({@link #configure}).
 * When the game reports a best score, the journal of the game that made it waits in the settings
 * store and goes to the server, which replays it and ranks what the replay reached; a failed send
 * keeps it for the next report or show, with the same submission id, so the server records it
 * once. Everything here but the network runs on the game thread: the requests go on a worker
 * thread of their own, and their answers come back through {@link #pump}, which the frame pump
 * calls each frame (the first call takes up the server the host names).
 */
final class OnlineBoard {
    static final String[] MODES = {"classic", "bomb"};
    static final String REACHING = "Reaching the leaderboard server...";
    static final String OFFLINE = "Offline: the global leaderboards cannot be reached.";

    private static final Duration CONNECT_TIMEOUT = Duration.ofSeconds(3);
    private static final Duration REQUEST_TIMEOUT = Duration.ofSeconds(8);

    private static URI api;
    private static HttpClient client;
    private static ExecutorService worker;
    private static boolean sending;
    private static boolean askedHost;
    private static final ConcurrentLinkedQueue<Runnable> arrived = new ConcurrentLinkedQueue<>();

    private OnlineBoard() {}

    /**
     * Sends to and reads from the server at the address (http or https, a host, an optional
     * port and path); empty turns it off. 1 when it is on, else 0 (a bad address is told).
     */
    public static int configure(String address) {
        api = null;
        if (address == null || address.isEmpty()) return 0;
        try {
            URI base = new URI(address.endsWith("/") ? address : address + "/");
            String scheme = base.getScheme();
            if (!("http".equals(scheme) || "https".equals(scheme)) || base.getHost() == null
                    || base.getQuery() != null || base.getFragment() != null || base.getUserInfo() != null) {
                throw new URISyntaxException(address, "not an http or https address of a server");
            }
            api = base.resolve("api/v1/");
        } catch (URISyntaxException bad) {
            Console.line("leaderboards: no leaderboard server at '" + address + "': " + bad.getReason());
            return 0;
        }
        if (client == null) {
            client = HttpClient.newBuilder().connectTimeout(CONNECT_TIMEOUT).build();
            worker = Executors.newSingleThreadExecutor(task -> {
                Thread thread = new Thread(task, "lumo-leaderboards");
                thread.setDaemon(true);
                return thread;
            });
        }
        Console.line("leaderboards: global board at " + base(api));
        flush();
        return 1;
    }

    static boolean enabled() {
        return api != null;
    }

    /** The game reported `score` on the mode's leaderboard: its best game's journal waits to be sent. */
    static void reported(int bomb, int score) {
        if (!enabled()) return;
        String mode = MODES[bomb];
        String journal = OnlineStore.bestJournal(bomb);
        // A best game played before journals were kept, or one the report is not about.
        if (journal == null || !journal.endsWith("\nend " + score + "\n")) {
            flush();
            return;
        }
        Item waiting = Item.parse(mode, OnlineStore.text("online.pending." + mode));
        if (!journal.equals(OnlineStore.text("online.sent." + mode))
                && (waiting == null || !journal.equals(waiting.journal))) {
            OnlineStore.keep("online.pending." + mode, randomHex(16) + "\n" + journal);
        }
        flush();
    }

    /** Sends what waits, on the worker; a failure leaves it for the next try. */
    static void flush() {
        if (!enabled() || sending) return;
        List<Item> items = new ArrayList<>();
        for (String mode : MODES) {
            Item item = Item.parse(mode, OnlineStore.text("online.pending." + mode));
            if (item != null) items.add(item);
        }
        if (items.isEmpty()) return;
        sending = true;
        URI to = api.resolve("scores");
        String player = player();
        hand(() -> {
            List<Item> settled = new ArrayList<>();
            for (Item item : items) {
                if (!send(to, player, item)) break;
                settled.add(item);
            }
            return () -> {
                sending = false;
                for (Item item : settled) {
                    OnlineStore.keep("online.sent." + item.mode, item.journal);
                    // A newer game may wait under the key by now; it stays.
                    Item still = Item.parse(item.mode, OnlineStore.text("online.pending." + item.mode));
                    if (still != null && still.submission.equals(item.submission)) {
                        OnlineStore.keep("online.pending." + item.mode, "");
                    }
                }
            };
        });
    }

    /** The overlay opens: sends what waits, then asks for both boards; the lines follow. */
    static void showRequested() {
        if (!enabled()) return;
        OnlineStore.showBoard(REACHING);
        flush();
        String player = player();
        List<URI> boards = new ArrayList<>();
        for (String mode : MODES) boards.add(api.resolve("leaderboards/" + mode + "?limit=5&around=1&player=" + player));
        // After any flush queued above: the worker takes its tasks in order.
        hand(() -> {
            String lines = boardLines(boards);
            return () -> OnlineStore.showBoard(lines);
        });
    }

    /** Runs `request` on the worker; what it returns runs on the game thread at the next pump. */
    private static void hand(java.util.function.Supplier<Runnable> request) {
        OnlineStore.awaiting(1);
        worker.execute(() -> {
            Runnable answer = () -> {};
            try {
                answer = request.get();
            } finally {
                Runnable taken = answer;
                arrived.add(() -> {
                    OnlineStore.awaiting(-1);
                    taken.run();
                });
            }
        });
    }

    /** Takes in what the worker brought back. On the game thread, each frame. */
    static void pump() {
        if (!askedHost) {
            askedHost = true;
            String address = OnlineStore.serverAddress();
            if (address != null && !address.isEmpty()) configure(address);
        }
        Runnable next;
        while ((next = arrived.poll()) != null) next.run();
    }

    /** Worker thread: true when the server settled the item (recorded, or refused for good). */
    private static boolean send(URI to, String player, Item item) {
        String body = "{\"submission\":\"" + item.submission + "\",\"player\":\"" + player + "\",\"journal\":"
                + quoted(item.journal) + "}";
        HttpRequest request = HttpRequest.newBuilder(to).timeout(REQUEST_TIMEOUT)
                .header("Content-Type", "application/json")
                .POST(HttpRequest.BodyPublishers.ofString(body)).build();
        HttpResponse<String> answer;
        try {
            answer = client.send(request, HttpResponse.BodyHandlers.ofString());
        } catch (java.io.IOException unreachable) {
            Console.line("leaderboards: the server cannot be reached; the " + item.mode + " game waits");
            return false;
        } catch (InterruptedException stopped) {
            Thread.currentThread().interrupt();
            return false;
        }
        int status = answer.statusCode();
        // A refusal is final (the same game would be refused again); a busy or absent server is not.
        boolean refused = status >= 400 && status < 500 && status != 404 && status != 429 && status != 408;
        if (status >= 200 && status < 300) {
            Console.line("leaderboards: the " + item.mode + " game is on the global board");
        } else if (refused) {
            Console.line("leaderboards: the server refused the " + item.mode + " game: " + answer.body());
        } else {
            Console.line("leaderboards: the server answered " + status + "; the " + item.mode + " game waits");
        }
        return status >= 200 && status < 300 || refused;
    }

    /** Worker thread: both boards' lines, or the offline line. */
    private static String boardLines(List<URI> boards) {
        StringBuilder lines = new StringBuilder();
        for (int i = 0; i < boards.size(); i++) {
            Map<?, ?> board;
            try {
                HttpRequest request = HttpRequest.newBuilder(boards.get(i)).timeout(REQUEST_TIMEOUT).GET().build();
                HttpResponse<String> answer = client.send(request, HttpResponse.BodyHandlers.ofString());
                if (answer.statusCode() != 200) throw new java.io.IOException("status " + answer.statusCode());
                board = (Map<?, ?>) JsonReader.read(answer.body());
            } catch (java.io.IOException | IllegalArgumentException | ClassCastException unreachable) {
                return OFFLINE + "\nThis device's best is above.";
            } catch (InterruptedException stopped) {
                Thread.currentThread().interrupt();
                return OFFLINE;
            }
            lines.append(i == 1 ? "Bomb, worldwide:" : "Classic, worldwide:").append('\n');
            List<?> top = board.get("top") instanceof List ? (List<?>) board.get("top") : List.of();
            if (top.isEmpty()) lines.append("No scores yet.\n");
            for (Object entry : top) {
                if (!(entry instanceof Map)) continue;
                Map<?, ?> s = (Map<?, ?>) entry;
                Object name = s.get("name");
                lines.append(whole(s.get("rank"))).append(". ")
                        .append(name instanceof String && !((String) name).isEmpty() ? name : "Anonymous")
                        .append(Boolean.TRUE.equals(s.get("you")) ? " (you)" : "").append(": ")
                        .append(whole(s.get("score"))).append('\n');
            }
            if (board.get("player") instanceof Map) {
                Map<?, ?> you = (Map<?, ?>) board.get("player");
                lines.append("Your rank: ").append(whole(you.get("rank"))).append(" with ")
                        .append(whole(you.get("score"))).append('\n');
            }
        }
        return lines.toString().strip();
    }

    private static String whole(Object number) {
        return number instanceof Double ? Long.toString(Math.round((Double) number)) : "?";
    }

    /** The player's anonymous id: 32 hex digits, made once and kept in the store. */
    private static String player() {
        String id = OnlineStore.text("online.player");
        if (id == null || !id.matches("[0-9a-f]{32}")) {
            id = randomHex(16);
            OnlineStore.keep("online.player", id);
        }
        return id;
    }

    private static final SecureRandom random = new SecureRandom();

    static String randomHex(int bytes) {
        byte[] values = new byte[bytes];
        random.nextBytes(values);
        StringBuilder hex = new StringBuilder();
        for (byte b : values) hex.append(String.format("%02x", b & 0xff));
        return hex.toString();
    }

    /** A journal as a JSON string: it is ASCII, so only quotes, backslashes and controls need escapes. */
    static String quoted(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20) {
                out.append(String.format("\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.append('"').toString();
    }

    private static String base(URI api) {
        return api.resolve("../..").toString();
    }

    /** Forgets the server and anything in flight. For tests. */
    static void reset() {
        api = null;
        sending = false;
        pump();
    }

    /** A game waiting to be sent: its submission id, then its journal. */
    private static final class Item {
        final String mode;
        final String submission;
        final String journal;

        private Item(String mode, String submission, String journal) {
            this.mode = mode;
            this.submission = submission;
            this.journal = journal;
        }

        static Item parse(String mode, String kept) {
            if (kept == null) return null;
            int cut = kept.indexOf('\n');
            if (cut != 32 || !kept.substring(0, cut).matches("[0-9a-f]{32}")) return null;
            return new Item(mode, kept.substring(0, cut), kept.substring(cut + 1));
        }
    }
}
