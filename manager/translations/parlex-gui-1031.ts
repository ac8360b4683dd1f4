<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Parlex GUI - v%1.%2.%3 (%4)</source>
        <translation>Parlex GUI - v%1.%2.%3 (%4)</translation>
    </message>
    <message>
        <source>About Parlex GUI</source>
        <translation>Über Parlex GUI</translation>
    </message>
    <message>
        <source>Manager of the voice recognition module.
This program is provided as is, without warranty.</source>
        <translation>Verwaltung des Spracherkennungsmoduls.
Dieses Programm wird ohne Gewährleistung bereitgestellt, wie es ist.</translation>
    </message>
    <message>
        <source>Manager maker&apos;s web site</source>
        <translation>Website des Herstellers dieses Programms</translation>
    </message>
    <message>
        <source>Module maker&apos;s web site</source>
        <translation>Website des Modulherstellers</translation>
    </message>
    <message>
        <source>For updated software and documentation go to </source>
        <translation>Aktuelle Software und Dokumentation finden Sie unter </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Parlex GUI - v%1.%2.%3</source>
        <translation>Parlex GUI - v%1.%2.%3</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Anschluss</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Group List</source>
        <translation>Gruppenliste</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>Befehlsliste</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The port could not be kept in the settings file.

%1</source>
        <translation>Der Anschluss konnte nicht in der Einstellungsdatei gespeichert werden.

%1</translation>
    </message>
    <message>
        <source>The language could not be kept in the settings file.

%1</source>
        <translation>Die Sprache konnte nicht in der Einstellungsdatei gespeichert werden.

%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The settings could not be read. The program uses its default settings and writes to the settings file only what you choose.

%1</source>
        <translation>Die Einstellungen konnten nicht gelesen werden. Das Programm verwendet seine Standardeinstellungen und schreibt in die Einstellungsdatei nur, was Sie wählen.

%1</translation>
    </message>
    <message>
        <source>The connection to the module on %1 was lost.</source>
        <translation>Die Verbindung zum Modul an %1 ist verloren gegangen.</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Connect to the robot
Connect</source>
        <translation>Mit dem Roboter verbinden
Verbinden</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>Disconnect from the robot
Disconnect</source>
        <translation>Verbindung zum Roboter trennen
Trennen</translation>
    </message>
    <message>
        <source>&amp;Generate Code...</source>
        <translation>&amp;Code erzeugen...</translation>
    </message>
    <message>
        <source>Generate source code template to handle currently defined commands
Generate Code...</source>
        <translation>Quelltextvorlage für die derzeit festgelegten Befehle erzeugen
Code erzeugen...</translation>
    </message>
    <message>
        <source>Quit the application
Exit</source>
        <translation>Das Programm beenden
Beenden</translation>
    </message>
    <message>
        <source>&amp;Insert Command</source>
        <translation>Befehl &amp;einfügen</translation>
    </message>
    <message>
        <source>Insert a new command into the current group
Insert Command</source>
        <translation>Einen neuen Befehl in die aktuelle Gruppe einfügen
Befehl einfügen</translation>
    </message>
    <message>
        <source>&amp;Add Command</source>
        <translation>Befehl &amp;anhängen</translation>
    </message>
    <message>
        <source>Add a new command at the end of the current group
Add Command</source>
        <translation>Einen neuen Befehl am Ende der aktuellen Gruppe anhängen
Befehl anhängen</translation>
    </message>
    <message>
        <source>&amp;Remove Command</source>
        <translation>Befehl &amp;entfernen</translation>
    </message>
    <message>
        <source>Remove the selected command from the current group
Remove Command</source>
        <translation>Den ausgewählten Befehl aus der aktuellen Gruppe entfernen
Befehl entfernen</translation>
    </message>
    <message>
        <source>Re&amp;name Command</source>
        <translation>Befehl &amp;umbenennen</translation>
    </message>
    <message>
        <source>Set the label for the selected command
Rename Command</source>
        <translation>Die Bezeichnung des ausgewählten Befehls festlegen
Befehl umbenennen</translation>
    </message>
    <message>
        <source>&amp;Train Command</source>
        <translation>Befehl &amp;trainieren</translation>
    </message>
    <message>
        <source>Train recognition of the selected command or add more training
Train Command</source>
        <translation>Die Erkennung des ausgewählten Befehls trainieren oder weiter trainieren
Befehl trainieren</translation>
    </message>
    <message>
        <source>&amp;Erase Training</source>
        <translation>Training &amp;löschen</translation>
    </message>
    <message>
        <source>Erase training data of the selected command
Erase Training</source>
        <translation>Die Trainingsdaten des ausgewählten Befehls löschen
Training löschen</translation>
    </message>
    <message>
        <source>&amp;Test Group</source>
        <translation>Gruppe &amp;testen</translation>
    </message>
    <message>
        <source>Test recognition for commands in the current group
Test Group</source>
        <translation>Die Erkennung der Befehle der aktuellen Gruppe testen
Gruppe testen</translation>
    </message>
    <message>
        <source>&amp;Reset All</source>
        <translation>Alles &amp;zurücksetzen</translation>
    </message>
    <message>
        <source>Reset all groups and all commands
Reset All</source>
        <translation>Alle Gruppen und alle Befehle zurücksetzen
Alles zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Play Sound</source>
        <translation>Klang &amp;abspielen</translation>
    </message>
    <message>
        <source>Play selected sentence from sound table
Play Sound</source>
        <translation>Den ausgewählten Satz der Klangtabelle abspielen
Klang abspielen</translation>
    </message>
    <message>
        <source>&amp;Update Sound Table</source>
        <translation>Klangtabelle a&amp;ktualisieren</translation>
    </message>
    <message>
        <source>Build and download a new sound table
Update Sound Table</source>
        <translation>Eine neue Klangtabelle erstellen und übertragen
Klangtabelle aktualisieren</translation>
    </message>
    <message>
        <source>Set &amp;Language</source>
        <translation>&amp;Sprache einstellen</translation>
    </message>
    <message>
        <source>Set language used for built-in commands
Set Language</source>
        <translation>Die Sprache der eingebauten Befehle einstellen
Sprache einstellen</translation>
    </message>
    <message>
        <source>&amp;About Tarvo GUI...</source>
        <translation>&amp;Über Tarvo GUI...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen
Über</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>This operation will remove the selected command.

Are you sure you want proceed?</source>
        <translation>Dieser Vorgang entfernt den ausgewählten Befehl.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will erase training data for the selected command.

Are you sure you want proceed?</source>
        <translation>Dieser Vorgang löscht die Trainingsdaten des ausgewählten Befehls.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>This operation will delete all commands and groups you have defined.

Are you sure you want proceed?</source>
        <translation>Dieser Vorgang löscht alle Befehle und Gruppen, die Sie festgelegt haben.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Reset completed successfully.</source>
        <translation>Das Zurücksetzen ist erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>&amp;English</source>
        <translation>&amp;Englisch</translation>
    </message>
    <message>
        <source>&amp;Italian</source>
        <translation>&amp;Italienisch</translation>
    </message>
    <message>
        <source>&amp;Japanese</source>
        <translation>&amp;Japanisch</translation>
    </message>
    <message>
        <source>&amp;German</source>
        <translation>&amp;Deutsch</translation>
    </message>
    <message>
        <source>&amp;Spanish</source>
        <translation>&amp;Spanisch</translation>
    </message>
    <message>
        <source>&amp;French</source>
        <translation>&amp;Französisch</translation>
    </message>
    <message>
        <source>Change user interface language
Language</source>
        <translation>Sprache der Bedienoberfläche wechseln
Sprache</translation>
    </message>
    <message>
        <source>%1 Command List</source>
        <translation>Befehlsliste %1</translation>
    </message>
    <message>
        <source>Group %1 Command List</source>
        <translation>Befehlsliste der Gruppe %1</translation>
    </message>
    <message>
        <source>Wordset %1 Command List</source>
        <translation>Befehlsliste des Wortsatzes %1</translation>
    </message>
    <message>
        <source>Sentence List</source>
        <translation>Satzliste</translation>
    </message>
    <message>
        <source>Reading group %1…</source>
        <translation>Gruppe %1 wird gelesen…</translation>
    </message>
    <message>
        <source>Reading the sound table…</source>
        <translation>Die Klangtabelle wird gelesen…</translation>
    </message>
    <message>
        <source>A label cannot hold %1: it takes the letters A to Z, the digits 0 to 9 and &quot;_&quot; (a blank or hyphen becomes &quot;_&quot;).</source>
        <translation>Eine Bezeichnung kann %1 nicht enthalten: Sie nimmt die Buchstaben A bis Z, die Ziffern 0 bis 9 und „_“ an (ein Leerzeichen oder Bindestrich wird zu „_“).</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>„%1“</translation>
    </message>
</context>
<context>
    <name>CProgramData</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The module&apos;s built-in language %1 has no word sets for module version %2: word sets 1 to 3 and the built-in trigger word stay empty.</source>
        <translation>Die eingebaute Sprache %1 des Moduls hat für die Modulversion %2 keine Wortsätze: Die Wortsätze 1 bis 3 und das eingebaute Auslösewort bleiben leer.</translation>
    </message>
</context>
<context>
    <name>CSoundTableDlg</name>
    <message>
        <source>Processing sound table &quot;%1&quot;...</source>
        <translation>Klangtabelle „%1“ wird verarbeitet...</translation>
    </message>
    <message>
        <source>Running sound table builder...</source>
        <translation>Klangtabellen-Ersteller läuft...</translation>
    </message>
    <message>
        <source>Project file seems outdated, please open and build.</source>
        <translation>Die Projektdatei scheint veraltet zu sein, bitte öffnen und erstellen.</translation>
    </message>
    <message>
        <source>Could not run sound table builder.</source>
        <translation>Der Klangtabellen-Ersteller konnte nicht ausgeführt werden.</translation>
    </message>
    <message>
        <source>The path &quot;%1&quot; cannot be passed to the sound table builder: it holds a double quote or a line break.</source>
        <translation>Der Pfad „%1“ kann dem Klangtabellen-Ersteller nicht übergeben werden: Er enthält ein doppeltes Anführungszeichen oder einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The path &quot;%1&quot; cannot be passed to the sound table builder: it holds the character &quot;%2&quot;, which its response file cannot hold.</source>
        <translation>Der Pfad „%1“ kann dem Klangtabellen-Ersteller nicht übergeben werden: Er enthält das Zeichen „%2“, das seine Antwortdatei nicht aufnehmen kann.</translation>
    </message>
    <message>
        <source>The program &quot;%1&quot; was not found in the folder &quot;%2&quot;.</source>
        <translation>Das Programm „%1“ wurde im Ordner „%2“ nicht gefunden.</translation>
    </message>
    <message>
        <source>Sound table build failed, no output file.</source>
        <translation>Erstellen der Klangtabelle fehlgeschlagen, keine Ausgabedatei.</translation>
    </message>
    <message>
        <source>Could not open processed sound table.</source>
        <translation>Die verarbeitete Klangtabelle konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Sound table built successfully.</source>
        <translation>Die Klangtabelle wurde erfolgreich erstellt.</translation>
    </message>
    <message>
        <source>Downloading sound table to &quot;%1&quot;...</source>
        <translation>Klangtabelle wird an „%1“ übertragen...</translation>
    </message>
    <message>
        <source>Connection...</source>
        <translation>Verbindung...</translation>
    </message>
    <message>
        <source>Sound table downloaded successfully.</source>
        <translation>Die Klangtabelle wurde erfolgreich übertragen.</translation>
    </message>
    <message>
        <source>Operation has been canceled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Phonaset Project (*.vtp)</source>
        <translation>Phonaset-Projekt (*.vtp)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Build failed, see status text on the top for a possible reason.
</source>
        <translation>Erstellen fehlgeschlagen, ein möglicher Grund steht oben im Statustext.
</translation>
    </message>
    <message>
        <source>Download failed, see status text on the top for a possible reason.
</source>
        <translation>Übertragung fehlgeschlagen, ein möglicher Grund steht oben im Statustext.
</translation>
    </message>
    <message>
        <source>
The following system error occurred:
</source>
        <translation>
Folgender Systemfehler ist aufgetreten:
</translation>
    </message>
    <message>
        <source>
You may check connection and settings and try again.</source>
        <translation>
Prüfen Sie Verbindung und Einstellungen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The folder of the project could not be kept in the settings file.

%1</source>
        <translation>Der Ordner des Projekts konnte nicht in der Einstellungsdatei gespeichert werden.

%1</translation>
    </message>
    <message>
        <source>Build Sound Table</source>
        <translation>Klangtabelle erstellen</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Kopfzeile</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Open in
Phonaset4</source>
        <translation>In Phonaset4 öffnen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Slow transfers</source>
        <translation>Langsame Übertragung</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Übertragen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Sound table &quot;%1&quot; was not built.</source>
        <translation>Klangtabelle „%1“ wurde nicht erstellt.</translation>
    </message>
    <message>
        <source>Sound table was not downloaded to &quot;%1&quot;.</source>
        <translation>Klangtabelle wurde nicht an „%1“ übertragen.</translation>
    </message>
    <message>
        <source>Update Sound Table</source>
        <translation>Klangtabelle aktualisieren</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The project file &apos;%1&apos; could not be opened.</source>
        <translation>Die Projektdatei „%1“ konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>CTrainingDlg</name>
    <message>
        <source>Command %2 of Group %1</source>
        <translation>Befehl %2 der Gruppe %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - Phase %2/%3</source>
        <translation>„%1“ - Phase %2/%3</translation>
    </message>
    <message>
        <source>Press the &quot;Phase %2&quot; button and say the word corresponding to the command &quot;%1&quot; within 5 seconds.</source>
        <translation>Drücken Sie die Schaltfläche „Phase %2“ und sprechen Sie innerhalb von 5 Sekunden das Wort für den Befehl „%1“.</translation>
    </message>
    <message>
        <source>Phase %1</source>
        <translation>Phase %1</translation>
    </message>
    <message>
        <source>Trained command is similar to existing command %1.

Keep current training anyway?</source>
        <translation>Der trainierte Befehl ähnelt dem vorhandenen Befehl %1.

Das aktuelle Training trotzdem behalten?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Command Training</source>
        <translation>Befehlstraining</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CVoiceCommandView</name>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Trained</source>
        <translation>Trainiert</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Konflikt</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CVoiceGroupsView</name>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Auslöser</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Kennwort</translation>
    </message>
    <message>
        <source>Wordset</source>
        <translation>Wortsatz</translation>
    </message>
    <message>
        <source>SoundTable</source>
        <translation>Klangtabelle</translation>
    </message>
</context>
<context>
    <name>CVoiceModule</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Speak now...</source>
        <translation>Jetzt sprechen...</translation>
    </message>
    <message>
        <source>Erasing memory...
</source>
        <translation>Speicher wird gelöscht...
</translation>
    </message>
    <message>
        <source>Unexpected reply (%02x).
</source>
        <translation>Unerwartete Antwort (%02x).
</translation>
    </message>
    <message>
        <source>too long (memory overflow)</source>
        <translation>zu lang (Speicherüberlauf)</translation>
    </message>
    <message>
        <source>too noisy</source>
        <translation>zu laut im Hintergrund</translation>
    </message>
    <message>
        <source>spoke too soft</source>
        <translation>zu leise gesprochen</translation>
    </message>
    <message>
        <source>spoke too loud</source>
        <translation>zu laut gesprochen</translation>
    </message>
    <message>
        <source>spoke too soon</source>
        <translation>zu früh gesprochen</translation>
    </message>
    <message>
        <source>too many segments/too complex</source>
        <translation>zu viele Segmente/zu komplex</translation>
    </message>
    <message>
        <source>invalid setup</source>
        <translation>ungültige Einstellung</translation>
    </message>
    <message>
        <source>recognition failed</source>
        <translation>Erkennung fehlgeschlagen</translation>
    </message>
    <message>
        <source>recognition result is inaccurate</source>
        <translation>Erkennungsergebnis ist ungenau</translation>
    </message>
    <message>
        <source>recognition result is doubtful</source>
        <translation>Erkennungsergebnis ist zweifelhaft</translation>
    </message>
    <message>
        <source>invalid SD/SV template</source>
        <translation>ungültige SD/SV-Vorlage</translation>
    </message>
    <message>
        <source>bad pattern durations</source>
        <translation>fehlerhafte Musterdauern</translation>
    </message>
    <message>
        <source>none of the above</source>
        <translation>nichts davon</translation>
    </message>
    <message>
        <source>Could not open the port &quot;%s&quot;.
</source>
        <translation>Der Anschluss „%s“ konnte nicht geöffnet werden.
</translation>
    </message>
    <message>
        <source>Could not connect to device at port &quot;%s&quot;.
</source>
        <translation>Keine Verbindung zum Gerät an Anschluss „%s“ möglich.
</translation>
    </message>
    <message>
        <source>Could not load the relay program file &quot;%s&quot;.
</source>
        <translation>Die Datei des Relaisprogramms „%s“ konnte nicht geladen werden.
</translation>
    </message>
    <message>
        <source>Could not detect device connected to port &quot;%s&quot;.
</source>
        <translation>An Anschluss „%s“ wurde kein Gerät erkannt.
</translation>
    </message>
    <message>
        <source>A &apos;%1&apos; device has been found, but the programming software is not responding or it is outdated.

Do you want to download the updated software to the device?</source>
        <translation>Ein Gerät „%1“ wurde gefunden, aber seine Programmiersoftware antwortet nicht oder ist veraltet.

Möchten Sie die aktuelle Software auf das Gerät übertragen?</translation>
    </message>
    <message>
        <source>A &apos;%1&apos; device has been found, but the programming software is not responding or it is outdated.

You need to manually download the updated software to the device (see instructions).
</source>
        <translation>Ein Gerät „%1“ wurde gefunden, aber seine Programmiersoftware antwortet nicht oder ist veraltet.

Sie müssen die aktuelle Software von Hand auf das Gerät übertragen (siehe Anleitung).
</translation>
    </message>
    <message>
        <source>Error while closing the port &quot;%s&quot;.
</source>
        <translation>Fehler beim Schließen des Anschlusses „%s“.
</translation>
    </message>
    <message>
        <source>Could not enter control mode.
</source>
        <translation>Der Steuermodus konnte nicht aufgerufen werden.
</translation>
    </message>
    <message>
        <source>Could not leave control mode.
</source>
        <translation>Der Steuermodus konnte nicht verlassen werden.
</translation>
    </message>
    <message>
        <source>Could not read active group mask.
</source>
        <translation>Die Maske der aktiven Gruppen konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read command count for group %d.
</source>
        <translation>Die Befehlsanzahl der Gruppe %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read optional sound table.
</source>
        <translation>Die optionale Klangtabelle konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read params for sound table.
</source>
        <translation>Die Parameter der Klangtabelle konnten nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Read invalid params for sound table.
</source>
        <translation>Ungültige Parameter der Klangtabelle gelesen.
</translation>
    </message>
    <message>
        <source>Could not read label for sound table.
</source>
        <translation>Die Bezeichnung der Klangtabelle konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read params for command %d of group %d.
</source>
        <translation>Die Parameter von Befehl %d der Gruppe %d konnten nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not read label for command %d of group %d.
</source>
        <translation>Die Bezeichnung von Befehl %d der Gruppe %d konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not create command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht angelegt werden.
</translation>
    </message>
    <message>
        <source>Could not remove command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht entfernt werden.
</translation>
    </message>
    <message>
        <source>Could not erase command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht gelöscht werden.
</translation>
    </message>
    <message>
        <source>Could not rename command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht umbenannt werden.
</translation>
    </message>
    <message>
        <source>Could not play sentence %d.
</source>
        <translation>Satz %d konnte nicht abgespielt werden.
</translation>
    </message>
    <message>
        <source>Timeout while playing sentence %d.
</source>
        <translation>Zeitüberschreitung beim Abspielen von Satz %d.
</translation>
    </message>
    <message>
        <source>Could not set timeout.
</source>
        <translation>Die Zeitbegrenzung konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not set language.
</source>
        <translation>Die Sprache konnte nicht eingestellt werden.
</translation>
    </message>
    <message>
        <source>Could not save language permanently.
</source>
        <translation>Die Sprache konnte nicht dauerhaft gespeichert werden.
</translation>
    </message>
    <message>
        <source>Could not load language settings.
</source>
        <translation>Die Spracheinstellungen konnten nicht geladen werden.
</translation>
    </message>
    <message>
        <source>Could not read version ID.
</source>
        <translation>Die Versionskennung konnte nicht gelesen werden.
</translation>
    </message>
    <message>
        <source>Could not reset all memory.
</source>
        <translation>Der gesamte Speicher konnte nicht zurückgesetzt werden.
</translation>
    </message>
    <message>
        <source>Could not recognize word in set %d.
</source>
        <translation>Es konnte kein Wort aus Satz %d erkannt werden.
</translation>
    </message>
    <message>
        <source>Could not recognize commands in group %d.
</source>
        <translation>Es konnten keine Befehle der Gruppe %d erkannt werden.
</translation>
    </message>
    <message>
        <source>Could not train command %d of group %d.
</source>
        <translation>Befehl %d der Gruppe %d konnte nicht trainiert werden.
</translation>
    </message>
    <message>
        <source>Recognized a word. Could not retrieve which one.
</source>
        <translation>Ein Wort wurde erkannt. Welches, konnte nicht ermittelt werden.
</translation>
    </message>
    <message>
        <source>Recognized a command. Could not retrieve which one.
</source>
        <translation>Ein Befehl wurde erkannt. Welcher, konnte nicht ermittelt werden.
</translation>
    </message>
    <message>
        <source>Trained command similar to another. Could not retrieve which one.
</source>
        <translation>Der trainierte Befehl ähnelt einem anderen. Welchem, konnte nicht ermittelt werden.
</translation>
    </message>
    <message>
        <source>Recognized word %d.
</source>
        <translation>Wort %d erkannt.
</translation>
    </message>
    <message>
        <source>Recognized trigger word.
</source>
        <translation>Auslösewort erkannt.
</translation>
    </message>
    <message>
        <source>Trained command %d is similar to trigger word.
</source>
        <translation>Der trainierte Befehl %d ähnelt dem Auslösewort.
</translation>
    </message>
    <message>
        <source>Trained command %d is similar to command %d in the same group.
</source>
        <translation>Der trainierte Befehl %d ähnelt Befehl %d derselben Gruppe.
</translation>
    </message>
    <message>
        <source>Recognized command %d.
</source>
        <translation>Befehl %d erkannt.
</translation>
    </message>
    <message>
        <source>Training ended with error. Could not retrieve error code.
</source>
        <translation>Das Training endete mit einem Fehler. Der Fehlercode konnte nicht ermittelt werden.
</translation>
    </message>
    <message>
        <source>Recognition failed. Could not retrieve error code.
</source>
        <translation>Die Erkennung ist fehlgeschlagen. Der Fehlercode konnte nicht ermittelt werden.
</translation>
    </message>
    <message>
        <source>Training error: %s.
</source>
        <translation>Trainingsfehler: %s.
</translation>
    </message>
    <message>
        <source>Recognition error: %s.
</source>
        <translation>Erkennungsfehler: %s.
</translation>
    </message>
    <message>
        <source>Training ended with error (%02x).
</source>
        <translation>Das Training endete mit Fehler (%02x).
</translation>
    </message>
    <message>
        <source>Recognition failed with error (%02x).
</source>
        <translation>Die Erkennung ist mit Fehler (%02x) fehlgeschlagen.
</translation>
    </message>
    <message>
        <source>Timeout expired.
</source>
        <translation>Zeitüberschreitung.
</translation>
    </message>
</context>
<context>
    <name>CodeGeneration</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>No code generation template is available!</source>
        <translation>Es ist keine Vorlage für die Code-Erzeugung verfügbar!</translation>
    </message>
    <message>
        <source>No code generation template selected!</source>
        <translation>Es wurde keine Vorlage für die Code-Erzeugung ausgewählt!</translation>
    </message>
    <message>
        <source>All Files (*.*)^*.*^</source>
        <translation>Alle Dateien (*.*)^*.*^</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is the code generation template itself. Choose another file for the code.</source>
        <translation>Die Datei &quot;%1&quot; ist die Vorlage für die Code-Erzeugung selbst. Wählen Sie eine andere Datei für den Code.</translation>
    </message>
    <message>
        <source>Could not read the code generation template &quot;%1&quot;.

%2</source>
        <translation>Die Vorlage für die Code-Erzeugung &quot;%1&quot; konnte nicht gelesen werden.

%2</translation>
    </message>
    <message>
        <source>Could not write the code file &quot;%1&quot;.

%2</source>
        <translation>Die Code-Datei &quot;%1&quot; konnte nicht geschrieben werden.

%2</translation>
    </message>
    <message>
        <source>The directive pattern &quot;%1&quot; of the code generation template &quot;%2&quot; is not valid: it must hold literal text and exactly two %c.</source>
        <translation>Das Direktivenmuster &quot;%1&quot; der Vorlage für die Code-Erzeugung &quot;%2&quot; ist ungültig: Es darf nur Text und genau zweimal %c enthalten.</translation>
    </message>
    <message>
        <source>The code generation template &quot;%1&quot; repeats its loops without end. No code was written.</source>
        <translation>Die Vorlage für die Code-Erzeugung &quot;%1&quot; wiederholt ihre Schleifen ohne Ende. Es wurde kein Code geschrieben.</translation>
    </message>
    <message>
        <source>The code made from the code generation template &quot;%1&quot; would be larger than %2 MB. No code was written.</source>
        <translation>Der aus der Vorlage für die Code-Erzeugung &quot;%1&quot; erzeugte Code wäre größer als %2 MB. Es wurde kein Code geschrieben.</translation>
    </message>
    <message>
        <source>The character &quot;%1&quot; cannot be written as Windows-1252 text.</source>
        <translation>Das Zeichen &quot;%1&quot; kann nicht als Windows-1252-Text geschrieben werden.</translation>
    </message>
    <message>
        <source>The code was written to &quot;%1&quot;.</source>
        <translation>Der Code wurde in „%1“ geschrieben.</translation>
    </message>
    <message>
        <source>The folder of the code could not be kept in the settings file.

%1</source>
        <translation>Der Ordner des Codes konnte nicht in der Einstellungsdatei gespeichert werden.

%1</translation>
    </message>
</context>
<context>
    <name>LinkError</name>
    <message>
        <source>The wait operation timed out.</source>
        <translation>Die Wartezeit ist abgelaufen.</translation>
    </message>
    <message>
        <source>The system cannot find the device specified.</source>
        <translation>Das System kann das angegebene Gerät nicht finden.</translation>
    </message>
    <message>
        <source>Unknown error %1.</source>
        <translation>Unbekannter Fehler %1.</translation>
    </message>
    <message>
        <source>The relay program file is damaged or of another kind.</source>
        <translation>Die Datei des Relaisprogramms ist beschädigt oder von anderer Art.</translation>
    </message>
    <message>
        <source>Data error (cyclic redundancy check).</source>
        <translation>Datenfehler (zyklische Redundanzprüfung).</translation>
    </message>
    <message>
        <source>The device returned fewer bytes than were sent.</source>
        <translation>Das Gerät hat weniger Bytes zurückgegeben, als gesendet wurden.</translation>
    </message>
    <message>
        <source>Cannot complete this function.</source>
        <translation>Diese Funktion kann nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>The system cannot write to the specified device.</source>
        <translation>Das System kann auf das angegebene Gerät nicht schreiben.</translation>
    </message>
</context>
</TS>
