// The demo story's text: a summer in the harbour town of Umikaze, where the player
// helps at their grandmother's lantern shop in the weeks before the lantern festival.
#include "story_lines.h"

namespace novel::content {
namespace {

using Lines = std::string_view[];

// --- Sorei: the lighthouse keeper's apprentice; quiet, watches the stars -------------
constexpr std::string_view kSoreiOpenings[] = {
    "Oh. Good morning, [MC_FirstName]. You're up early.",
    "You found me again. The lighthouse isn't that easy to miss, I suppose.",
    "I was hoping you'd come by. The sea is calm today.",
    "[MC_FirstName]. Careful on the stairs, the third step creaks.",
    "Did you sleep well? The foghorn was loud last night.",
    "I saved you the seat by the window. It has the best view of the bay.",
};
constexpr std::string_view kSoreiActivities[] = {
    "{me} shows you how to polish the great lens, one slow circle at a time.",
    "You climb to the gallery with {me} and count the fishing boats coming home.",
    "{me} unrolls an old star chart and lets you hold down the corners.",
    "The two of you repaint the railing white while the gulls complain overhead.",
    "{me} teaches you the names of the winds that blow across the bay.",
    "You sit on the rocks below the lighthouse and share a thermos of barley tea.",
    "{me} writes the day's weather in the keeper's logbook in careful small letters.",
    "You help {me} carry a crate of lamp oil up the long spiral stairs.",
};
constexpr std::string_view kSoreiTalk[] = {
    "The keeper says a lighthouse is only useful if someone is lost. I like that it waits anyway.",
    "When the wind turns east you can smell the rain an hour before it comes.",
    "I don't talk much, do I? It's easier with you.",
    "My grandfather kept this light for forty years. I've kept it for two.",
    "Sometimes at night I count the stars until I forget which one I started on.",
    "You ask good questions. Most people only ask if it gets lonely up here.",
};
constexpr Question kSoreiQuestions[] = {
    {"Would you like to see the light turned on tonight?",
     {"I'd love to. I'll be here at sunset.", "Maybe, if I finish at the shop in time.", "Isn't it the same every night?"}},
    {"Do you think a person can belong to a place they were not born in?",
     {"I think you belong where someone waits for you.", "I'm not sure. Maybe after a long time.", "I've never really thought about it."}},
    {"If you could name a star, what would you call it?",
     {"I'd name it after this summer.", "Something simple. Maybe 'Lantern'.", "I'd let you name it, you know more about them."}},
    {"Would you keep a secret for me? It's a small one.",
     {"Of course. I'm good at keeping secrets.", "If it's not a bad one, sure.", "Secrets make me nervous, to be honest."}},
};
constexpr std::string_view kSoreiGood[] = {
    "...Thank you. I'll remember you said that.",
    "You always know what to say. I wish I did.",
    "Then it's a promise. I don't make many of those.",
};
constexpr std::string_view kSoreiFair[] = {
    "That's fair. Not everything has to be decided today.",
    "I see. I'll ask again some other time, then.",
    "Hm. That sounds like you.",
};
constexpr std::string_view kSoreiPoor[] = {
    "Oh. I suppose it is a strange thing to ask.",
    "That's all right. Forget I said anything.",
    "I see. Well, the light doesn't mind either way.",
};
constexpr std::string_view kSoreiClosings[] = {
    "Go home before the fog rolls in. I'll flash the light twice for you.",
    "See you tomorrow, [MC_FirstName]. The stairs will still creak.",
    "Thank you for today. It was quieter than usual, in a good way.",
    "Tell your grandmother the lens is shining. She'll know what I mean.",
};
constexpr std::string_view kSoreiThoughts[] = {
    "The new helper from the lantern shop climbed all hundred and twelve steps without complaining.",
    "I caught myself watching the path to the lighthouse this morning. I never used to do that.",
    "Grandfather said the light is for strangers. I didn't expect a stranger to make it feel warm.",
    "I wrote the wrong date in the logbook today. I was thinking about what they said.",
    "The sea was rough tonight. I kept the lamp bright longer than I needed to.",
    "I want to show them the meteor shower. I've been practising how to ask.",
    "They laughed at the gulls again. I think I'll remember that laugh in winter.",
    "Summer always ends. This is the first year I wish it wouldn't.",
};
constexpr std::string_view kSoreiFestival[] = {
    "The lanterns look like stars that decided to come down for one night.",
    "I've watched the festival from the lighthouse every year. This is the first time I'm down here.",
    "Stay close. The crowd moves like the tide.",
    "Your grandmother's lanterns are the brightest on the whole street.",
    "Listen. That's the drum from the shrine. It means the boats are launching lights.",
    "I'm glad I came. I'm glad you asked me.",
};

// --- Tomaru: the baker's son; cheerful, always a little flour on his sleeve ---------
constexpr std::string_view kTomaruOpenings[] = {
    "There you are! The melon bread just came out, quick, before it's gone!",
    "Morning, [MC_FirstName]! You look like someone who needs a sweet bun.",
    "Perfect timing. I need a taste-tester and my dad refuses to try any more of my experiments.",
    "Hey! I was just talking about you. Only good things, promise.",
    "You came! I bet Mrs. Chiyo sent you for bread, but I'm keeping you for conversation.",
    "Watch the doorway, it's hot in here. The oven's been going since four.",
};
constexpr std::string_view kTomaruActivities[] = {
    "{me} hands you an apron and shows you how to fold the dough over itself.",
    "You deliver bread baskets with {me}, riding the bakery's squeaky bicycle along the harbour.",
    "{me} tries a new recipe with yuzu peel and lets you decide how much sugar it needs.",
    "The two of you sit on flour sacks behind the bakery and eat the loaves that came out crooked.",
    "{me} writes the day's specials on the chalkboard while you draw little suns in the corners.",
    "You help {me} knead dough until your arms ache and your laughter fills the kitchen.",
    "{me} takes you to the morning market to pick the ripest peaches for tarts.",
    "You and {me} set up the bakery's stall for the festival rehearsal.",
};
constexpr std::string_view kTomaruTalk[] = {
    "Bread is honest, you know? If you rush it, it tells you.",
    "Everyone thinks I'm always happy. I'm just always busy. It looks the same from outside.",
    "My mom used to sing while she baked. I still hum her songs when nobody's around.",
    "Don't tell my dad, but your grandmother's pickled plums are better than his.",
    "I want my own bakery someday. Small, with a round window and a cat.",
    "You're easy to talk to. People usually just want bread.",
};
constexpr Question kTomaruQuestions[] = {
    {"Okay, honest opinion. Is this bun too sweet?",
     {"It's perfect. It tastes like summer.", "Maybe a little. Still good though.", "I don't really like sweet things."}},
    {"Want to help at the stall on festival night? It'll be chaos.",
     {"Chaos with you sounds fun. Count me in.", "I'll help for an hour or so.", "I think I'd rather just watch the lanterns."}},
    {"Do you think it's silly, wanting to stay in a small town forever?",
     {"Not silly at all. You make this town feel big.", "It's not for everyone, but it suits you.", "I'd get bored, honestly."}},
    {"If I made a bread just for you, what should it taste like?",
     {"Like this bakery in the morning.", "Something with chocolate, please.", "Surprise me, I guess."}},
};
constexpr std::string_view kTomaruGood[] = {
    "Ha! You're the best. I'm writing that on the chalkboard.",
    "See, this is why I like you. You get it.",
    "Deal! No take-backs, okay?",
};
constexpr std::string_view kTomaruFair[] = {
    "Fair enough! I'll win you over eventually.",
    "Hm, noted. I'll adjust the recipe.",
    "That's a very diplomatic answer, [MC_FirstName].",
};
constexpr std::string_view kTomaruPoor[] = {
    "Oh. Well. More for me, then!",
    "Ouch. Okay, okay, I asked for honesty.",
    "Ha... right. Never mind.",
};
constexpr std::string_view kTomaruClosings[] = {
    "Take these home. Tell Mrs. Chiyo they're on the house.",
    "Same time tomorrow? I'll save you the crispiest one.",
    "Thanks for today. The kitchen's too quiet without you now. Weird, right?",
    "Don't forget your apron! Actually, keep it. It's yours now.",
};
constexpr std::string_view kTomaruThoughts[] = {
    "The new kid from the lantern shop ate three buns and said thank you after every one.",
    "I burned a whole tray this morning because I was watching the door.",
    "Dad asked why I'm humming again. I said no reason. There's a reason.",
    "I tried the yuzu recipe alone tonight. It tasted better when they were here.",
    "I want them to see the stall on festival night. I've been practising the lantern-shaped buns.",
    "They noticed I was tired today. Nobody notices that.",
    "I wrote their name on a loaf in icing and then ate it before anyone could see.",
    "Summer smells like bread and sea salt. This year it also smells like their shampoo. Ugh, what am I saying.",
};
constexpr std::string_view kTomaruFestival[] = {
    "Lantern buns! Get your lantern buns! ...Help me, there are so many people!",
    "You're a natural at this. The old lady over there bought six just because you smiled.",
    "Look, the first boat is out! Quick, come see!",
    "I saved the last bun for you. It's a little squashed. It's the thought that counts.",
    "Your grandmother came by. She said we look like a proper team.",
    "I've never had this much fun working. Don't tell my dad that either.",
};

// --- Yorito: keeps the old library; shy, precise, loves rainy days ----------------
constexpr std::string_view kYoritoOpenings[] = {
    "Ah, [MC_FirstName]. Please, come in. Mind the stack by the door, it's... alphabetical.",
    "You're here. I, um, put the kettle on in case you came.",
    "Good afternoon. The rain kept everyone else away. I don't mind.",
    "I found the book you asked about. It was hiding behind an atlas.",
    "Oh, it's you. Good. I mean, good afternoon.",
    "You're just in time. I was about to open a box of donated books.",
};
constexpr std::string_view kYoritoActivities[] = {
    "{me} shows you how to mend a torn spine with rice paste and patience.",
    "You sort a box of donated books with {me}, reading the best first lines aloud.",
    "{me} reads an old fisherman's diary to you while rain drums on the skylight.",
    "The two of you make little paper lanterns out of pages too damaged to keep.",
    "{me} lets you stamp the due dates, and pretends not to notice when you smudge one.",
    "You climb the rolling ladder while {me} holds it steady and names each shelf.",
    "{me} finds the town's oldest map and traces the streets that are gone now.",
    "You and {me} set up a reading corner for the children's festival story hour.",
};
constexpr std::string_view kYoritoTalk[] = {
    "Books are patient. They wait for the right reader. I think people do too.",
    "I'm better at writing things down than saying them. Sorry.",
    "The library was my grandmother's. She said a town without one forgets itself.",
    "I like the sound of rain on the roof. It makes the room feel like a secret.",
    "You don't have to whisper, you know. It's only us.",
    "I marked a passage for you. It made me think of you. Is that strange?",
};
constexpr Question kYoritoQuestions[] = {
    {"Would you read something I wrote? You can say no.",
     {"I'd be honoured. I'll read it slowly.", "Sure, when I have some time.", "I'm not much of a reader, sorry."}},
    {"Do you prefer a story with a happy ending, or a true one?",
     {"The best ones are both.", "Happy, I think. Life has enough sad parts.", "I usually skip to the end anyway."}},
    {"The festival is crowded. Would you... walk with me, so I don't get lost?",
     {"I'll hold your sleeve the whole way.", "Okay, but we might lose each other anyway.", "You'll be fine, it's a small town."}},
    {"If you could live inside one book, which would you choose?",
     {"Whichever one you're reading, so I could find you.", "Something with a lot of sea in it.", "One with a very short plot."}},
};
constexpr std::string_view kYoritoGood[] = {
    "...I'll need a moment. That was a very kind thing to say.",
    "I'm writing that down. For reference. Not because I want to remember it.",
    "You make it sound easy. Thank you.",
};
constexpr std::string_view kYoritoFair[] = {
    "That's a reasonable answer. Very reasonable.",
    "I see. I'll think about that.",
    "Hm. I suppose that's true.",
};
constexpr std::string_view kYoritoPoor[] = {
    "Oh. Of course. It was a silly question.",
    "Right. I'll just... reshelve this.",
    "That's okay. Not everyone likes the same things.",
};
constexpr std::string_view kYoritoClosings[] = {
    "Take an umbrella from the stand. Bring it back tomorrow. That's a rule.",
    "Thank you for today. The library felt less empty.",
    "I'll have tea ready tomorrow. The good kind.",
    "Goodnight, [MC_FirstName] [MC_LastName]. I like saying your whole name. It sounds like a book title.",
};
constexpr std::string_view kYoritoThoughts[] = {
    "A new card in the catalogue today. I wrote their name with my best pen.",
    "I read the same page four times this afternoon. I was listening for the door.",
    "They laughed at the fisherman's diary. I never knew it was funny until then.",
    "I've started a new notebook. It's not about them. It's mostly about them.",
    "It rained all day. I kept the lamp by the window lit, just in case.",
    "I want to give them the map of the old town. I don't know how to give things.",
    "They said the library smells like a grandmother's coat. It does. I never noticed.",
    "The festival is in five days. I've rehearsed asking them eleven times.",
};
constexpr std::string_view kYoritoFestival[] = {
    "There are so many people. It's like every book in the library opened at once.",
    "Look, the paper lanterns we made. The children hung them by the fountain.",
    "I'm fine. I'm just... holding on so I don't lose you.",
    "The lanterns on the water look like sentences floating out to sea.",
    "I wrote a wish on my lantern. I'm not telling you what it says. Not yet.",
    "Thank you for walking slowly. I noticed.",
};

// --- Nagimori: caretaker of the hill shrine; tall, serious, kind underneath --------
constexpr std::string_view kNagimoriOpenings[] = {
    "You climbed all the steps again. Sit. Catch your breath.",
    "Good morning. The bell is already rung, if you were hoping to try.",
    "[MC_FirstName]. You are later than yesterday. ...I was not waiting.",
    "The twins said you would come. They are rarely wrong.",
    "Mind the moss by the gate. It is slippery after the dew.",
    "Ah. Good. I could use another pair of hands today.",
};
constexpr std::string_view kNagimoriActivities[] = {
    "{me} hands you a bamboo broom, and together you sweep the leaves from the stone path.",
    "You help {me} hang new paper streamers along the shrine gate.",
    "{me} shows you how to fold a wish so the wind cannot unfold it.",
    "The two of you carry fresh water up from the spring in wooden buckets.",
    "{me} mends the festival drum while you hold the skin taut and try not to sneeze.",
    "You sit on the veranda with {me} and the twins, shelling beans for supper.",
    "{me} walks you along the forest path and names every tree he planted as a boy.",
    "You help {me} polish the bronze lanterns that line the shrine steps.",
};
constexpr std::string_view kNagimoriTalk[] = {
    "People think I am stern. I am only careful. There is a difference.",
    "This shrine has watched over the harbour for three hundred years. I watch over the shrine.",
    "The twins tease me. It is good for me, they say.",
    "I was never good with words. The broom says enough.",
    "You work hard. I did not expect that. I should not have expected otherwise.",
    "When you laugh, the old crows go quiet. I think they are listening too.",
};
constexpr Question kNagimoriQuestions[] = {
    {"Will you help me carry the festival lanterns down the hill?",
     {"Of course. Lean on me if it gets heavy.", "I'll try, but I'm not very strong.", "Can't the twins do it?"}},
    {"Do you believe a wish comes true if you fold it properly?",
     {"I believe the folding is part of the wish.", "Maybe. It can't hurt to try.", "Not really, but it's a nice idea."}},
    {"Why do you keep coming up all these steps?",
     {"Because you're at the top of them.", "The view is worth it.", "Grandma sends me with errands."}},
    {"The drum needs someone to keep the beat on festival night. Would you?",
     {"Only if you're beside me.", "I'll do my best, no promises.", "I'd probably lose the rhythm."}},
};
constexpr std::string_view kNagimoriGood[] = {
    "...I see. Then I will not let you fall.",
    "Hm. You are stubborn. I respect that.",
    "That is a good answer. A very good answer.",
};
constexpr std::string_view kNagimoriFair[] = {
    "Honest. That is enough.",
    "I see. We will manage.",
    "Very well.",
};
constexpr std::string_view kNagimoriPoor[] = {
    "I see. I will not ask again.",
    "Hm. The twins would have said the same.",
    "That is... fine.",
};
constexpr std::string_view kNagimoriClosings[] = {
    "Go carefully down the steps. Count them. It keeps the mind quiet.",
    "Thank you. The shrine is lighter for your help.",
    "Tomorrow, then. I will have tea. The twins insist.",
    "Take this charm. It is for safe travel. Even short travel.",
};
constexpr std::string_view kNagimoriThoughts[] = {
    "The newcomer swept the whole path without being asked. The twins looked at me as if I had planned it.",
    "I caught myself listening for footsteps on the stairs. Foolish.",
    "They asked about the old tree. I told them more than I have told anyone.",
    "I folded a wish tonight. I have not done that in years.",
};
constexpr std::string_view kNagimoriFestival[] = {
    "Stay near. When the drum begins, the crowd will surge.",
    "The lanterns we polished are lit now. Look how they climb the hill.",
    "The twins are selling charms. They have sold more than last year. Because of you, they say.",
    "I am not smiling. ...Perhaps a little.",
    "Listen. The drum answers the sea. Every year, the same conversation.",
    "I am glad you are here. I do not say that lightly.",
};

// --- Hirune: a wandering painter who falls asleep anywhere (route coming soon) -----
constexpr std::string_view kHiruneOpenings[] = {
    "Mm... oh. Hello. I was just resting my eyes. For three hours.",
    "Don't move. The light on your face is perfect. Okay, you can move.",
};
constexpr std::string_view kHiruneActivities[] = {
    "{me} sketches the meadow while you hold his paint water and try not to spill it.",
    "You find {me} asleep under a pine tree with a brush still in his hand.",
};
constexpr std::string_view kHiruneTalk[] = {
    "I go wherever the colours are. This summer they're here.",
    "Sleep is where I find the best ideas. Then I forget them. Then I paint anyway.",
};
constexpr Question kHiruneQuestions[] = {
    {"Want to see where I'm painting next?",
     {"Show me.", "Maybe another day.", "Not right now."}},
};
constexpr std::string_view kHiruneGood[] = {"Then follow the smell of turpentine."};
constexpr std::string_view kHiruneFair[] = {"Another day, then. The hills will wait."};
constexpr std::string_view kHirunePoor[] = {"That's fine. I'll nap instead."};
constexpr std::string_view kHiruneClosings[] = {"See you around. Probably asleep somewhere."};
constexpr std::string_view kHiruneThoughts[] = {"A new face in the meadow. Worth a sketch."};
constexpr std::string_view kHiruneFestival[] = {"The lanterns are too beautiful to paint. I'll try anyway."};

// --- Mizuha: the fisherman's son who swims before dawn (route coming soon) ---------
constexpr std::string_view kMizuhaOpenings[] = {
    "Hey, land-dweller. Ever swum before sunrise? The water's warmer than you think.",
};
constexpr std::string_view kMizuhaActivities[] = {
    "{me} mends a net on the pier and teaches you a knot that holds against the tide.",
};
constexpr std::string_view kMizuhaTalk[] = {"The sea tells you everything if you're quiet long enough."};
constexpr Question kMizuhaQuestions[] = {
    {"Coming out on the boat tomorrow?", {"Wake me up.", "If the weather's good.", "I get seasick."}},
};
constexpr std::string_view kMizuhaGood[] = {"Dawn, then. Don't be late."};
constexpr std::string_view kMizuhaFair[] = {"We'll see what the sky says."};
constexpr std::string_view kMizuhaPoor[] = {"Shame. The sunrise is wasted on fish."};
constexpr std::string_view kMizuhaClosings[] = {"Tide's turning. See you."};
constexpr std::string_view kMizuhaThoughts[] = {"Someone waved from the harbour this morning."};
constexpr std::string_view kMizuhaFestival[] = {"The lanterns reach all the way to the breakwater this year."};

// --- Everyone else -----------------------------------------------------------------
constexpr std::string_view kPlayerReplies[] = {
    "Good morning! I brought the lanterns Grandma finished last night.",
    "I didn't want to miss it.",
    "Is it always this beautiful here?",
    "You make it look easy.",
    "I'm still learning my way around town.",
    "Thank you for showing me.",
    "Can I try?",
    "I think I'm starting to like this place a lot.",
    "You're kinder than you let people see.",
    "I'll be back tomorrow. If that's all right.",
};
constexpr std::string_view kPlayerThoughts[] = {
    "The air smells of salt and cedar. I take a deep breath and hold it.",
    "I wonder if I'll remember this exact moment when summer ends.",
    "My hands are tired, but it's a good kind of tired.",
    "Somewhere down in town, a wind chime answers the sea.",
    "I catch myself smiling for no reason at all.",
    "Grandma was right. The days here are long in the best way.",
};
constexpr std::string_view kCrowd[] = {
    "Two lantern buns, please! No, make it four!",
    "Grandpa, lift me up, I can't see the boats!",
    "Chiyo's lanterns again this year. Nobody folds paper like her.",
    "The drum's starting! Hurry!",
    "Mind your sleeves near the candles, dear.",
    "Look, the first light is on the water!",
    "Is that the new helper from the lantern shop?",
    "Every year I say I'll make a wish, and every year I forget what it was.",
};
constexpr std::string_view kTwins[] = {
    "Welcome to the tea house! Sit anywhere. Anywhere except the cat's cushion.",
    "My sister says you look like a peach-tea person. She's always right.",
    "I'm the one with the ribbon on the left. She's the one who cheats at cards.",
    "Nagimori was humming this morning. Humming! Something's going on.",
    "We're selling charms at the shrine on festival night. You'll buy one, won't you?",
    "Don't tell him we said so, but he's been sweeping the same step for an hour.",
};
constexpr std::string_view kGrandmother[] = {
    "There you are, [MC_FirstName]. The lanterns won't fold themselves.",
    "Take these to the harbour, dear. And say hello to the boys for me.",
    "Your grandfather proposed to me on festival night, you know. Under a lantern just like this one.",
    "Eat something before you go. A [MC_LastName] never works on an empty stomach.",
};

template <typename T, std::size_t N>
constexpr std::span<const T> all(const T (&items)[N]) { return std::span<const T>(items, N); }

const CharacterLines kSorei{
    all(kSoreiOpenings), all(kSoreiActivities), all(kSoreiTalk), all(kSoreiQuestions),
    all(kSoreiGood), all(kSoreiFair), all(kSoreiPoor), all(kSoreiClosings), all(kSoreiThoughts),
    all(kSoreiFestival),
    {"I used to keep the light for strangers. From now on, I'll keep it for you.",
     "Stay, [MC_FirstName]. Not just for the summer.",
     "Look up. That star, the small one beside the bright one. I named it after you."},
    {"You'll write to me, won't you? I'll answer every letter by lamplight.",
     "The light will still be here next summer. So will I.",
     "Thank you for being my friend, [MC_FirstName]. It was the best summer I've had."},
    {"The train is leaving. I... should have said more, while there was time.",
     "I'll keep the light on anyway. In case you ever find your way back.",
     "Goodbye, [MC_FirstName]. I hope the sky where you're going is as clear as ours."},
};
const CharacterLines kTomaru{
    all(kTomaruOpenings), all(kTomaruActivities), all(kTomaruTalk), all(kTomaruQuestions),
    all(kTomaruGood), all(kTomaruFair), all(kTomaruPoor), all(kTomaruClosings), all(kTomaruThoughts),
    all(kTomaruFestival),
    {"I made a new bread. It's called 'Stay'. It only works if you do.",
     "Someday I'll have my own bakery with a round window. Will you help me pick the cat?",
     "You're the best thing that ever walked into this bakery. Even better than butter."},
    {"Come back next summer, okay? I'll have a new recipe ready for you.",
     "Best taste-tester ever. I'm putting your picture on the wall.",
     "Friends for life, [MC_FirstName]. That's a baker's promise."},
    {"Oh. You're leaving already? I... I packed you some buns for the train.",
     "Don't forget us, okay? Don't forget me.",
     "The oven's cold this morning. Funny. It never used to feel cold."},
};
const CharacterLines kYorito{
    all(kYoritoOpenings), all(kYoritoActivities), all(kYoritoTalk), all(kYoritoQuestions),
    all(kYoritoGood), all(kYoritoFair), all(kYoritoPoor), all(kYoritoClosings), all(kYoritoThoughts),
    all(kYoritoFestival),
    {"My lantern's wish was your name. Just your name. I hope that's enough.",
     "I'd like to write the next chapter with you. If you'll let me.",
     "I finally know how to say it out loud. I'm glad you're here. Stay."},
    {"I'll save you a library card. It never expires.",
     "Write to me. I'll answer in my best handwriting.",
     "Thank you for reading with me this summer, [MC_FirstName] [MC_LastName]."},
    {"I wrote you a letter. I never found the courage to give it to you.",
     "The library is quiet again. I used to like that.",
     "I'll keep your card in the catalogue. Just in case."},
};
const CharacterLines kNagimori{
    all(kNagimoriOpenings), all(kNagimoriActivities), all(kNagimoriTalk), all(kNagimoriQuestions),
    all(kNagimoriGood), all(kNagimoriFair), all(kNagimoriPoor), all(kNagimoriClosings),
    all(kNagimoriThoughts), all(kNagimoriFestival),
    {"The wish I folded was for you to stay. I folded it very carefully.",
     "I have swept these steps alone for ten years. I would like not to, from now on.",
     "Stay, [MC_FirstName]. The shrine, the twins, and I would all be glad of it."},
    {"You are always welcome here. The steps will remember your feet.",
     "Come back when the leaves turn. The path is beautiful then.",
     "Thank you. You made this summer lighter. I mean that."},
    {"Safe travels. Keep the charm. It is all I know how to give.",
     "The drum was quieter this year. Or perhaps I was.",
     "Go well, [MC_FirstName]. The steps will be here, if you ever climb them again."},
};
const CharacterLines kHirune{
    all(kHiruneOpenings), all(kHiruneActivities), all(kHiruneTalk), all(kHiruneQuestions),
    all(kHiruneGood), all(kHiruneFair), all(kHirunePoor), all(kHiruneClosings), all(kHiruneThoughts),
    all(kHiruneFestival),
    {"", "", ""}, {"", "", ""}, {"", "", ""},
};
const CharacterLines kMizuha{
    all(kMizuhaOpenings), all(kMizuhaActivities), all(kMizuhaTalk), all(kMizuhaQuestions),
    all(kMizuhaGood), all(kMizuhaFair), all(kMizuhaPoor), all(kMizuhaClosings), all(kMizuhaThoughts),
    all(kMizuhaFestival),
    {"", "", ""}, {"", "", ""}, {"", "", ""},
};

} // namespace

const CharacterLines& soreiLines() { return kSorei; }
const CharacterLines& tomaruLines() { return kTomaru; }
const CharacterLines& yoritoLines() { return kYorito; }
const CharacterLines& nagimoriLines() { return kNagimori; }
const CharacterLines& hiruneLines() { return kHirune; }
const CharacterLines& mizuhaLines() { return kMizuha; }

std::span<const std::string_view> playerReplies() { return all(kPlayerReplies); }
std::span<const std::string_view> playerThoughts() { return all(kPlayerThoughts); }
std::span<const std::string_view> crowdLines() { return all(kCrowd); }
std::span<const std::string_view> twinLines() { return all(kTwins); }
std::span<const std::string_view> grandmotherLines() { return all(kGrandmother); }

std::string_view placeNarration(int backgroundId) {
    switch (backgroundId) {
    case 1001: return "The harbour wakes slowly: gulls, ropes creaking, the smell of the morning catch.";
    case 1002: return "Grandma's lantern shop is cool and dim, paper globes hanging from every beam.";
    case 1003: return "The tea house sits on the corner, its curtain swaying in the sea breeze.";
    case 1004: return "The white lighthouse stands at the end of the breakwater, patient as ever.";
    case 1005: return "Warm air and the smell of fresh bread spill out of the bakery door.";
    case 1006: return "The old library creaks pleasantly. Dust turns gold in the window light.";
    case 1007: return "One hundred and forty stone steps lead up through the cedars to the shrine.";
    case 1008: return "The beach is empty at dusk, the sand still warm under bare feet.";
    case 1009: return "Festival Street is strung with lanterns from one end to the other.";
    case 1010: return "On the hilltop the whole sky opens up, thick with stars.";
    case 1011: return "The little station has one platform, one bench, and one very old clock.";
    case 1012: return "Rain patters on the umbrellas along the shopping street.";
    case 1013: return "The meadow above town hums with insects and tall summer grass.";
    default: return "The summer air is warm and still.";
    }
}

} // namespace novel::content
